/*
 * The base label builds the editor, then a filter owned by that editor limits both length and
 * characters.
 */
#include "editor/look/CatalogEditLabel.h"

#include "editor/ComponentIds.h"

juce::TextEditor* CatalogEditLabel::createEditorComponent()
{
    auto* editor = juce::Label::createEditorComponent();
    editor->setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (MAX_LENGTH, FILENAME_ALLOWED_CHARS),
                            true);
    return editor;
}
