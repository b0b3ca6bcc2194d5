#pragma once

#include "core/catalogue/EffectListItem.h"
#include "models/framework/IAudioProcessor.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

enum DELAY_EFFECT_TYPE
{
    DELAY_EFFECT_TAPE
};

// Orders catalogue elements by their "Name" attribute, code point by code point with case significant.
struct EffectElementComparator
{
    static int compareElements (const juce::XmlElement* first, const juce::XmlElement* second);
};

// The effect catalogue: the installed "TonzikAmp.xml" under the data root, read once on first use, with its
// amplifiers, cabinets and boosters as lists by kind and the amplifiers also by category. The editor reads the
// lists on the message thread; nothing changes them after construction. The class also carries the pedal and
// delay factories, which need no catalogue.
class EffectsManager : public juce::DeletedAtShutdown
{
public:
    // The catalogue, read on the first call (which also creates the image loader). JUCE deletes it at shutdown.
    static EffectsManager* getInstance();

    // Reads getCatalogueFile(). A missing, unreadable or malformed file, or one without an "Effects" element,
    // gives an empty catalogue: the four category names and nothing else.
    EffectsManager();
    ~EffectsManager() override;

    // The data root's "TonzikAmp.xml".
    static juce::File getCatalogueFile();

    // The first effect element, over every group in document order, whose "ID" reads as effectId (a missing
    // "ID" reads as 0); null when there is none. The element belongs to the catalogue.
    juce::XmlElement* getElementByEffectID (int effectId) const;

    // 3 Green9, 29 AffinityBoost, 1002 Enhancer; null for any other id.
    static std::unique_ptr<IAudioProcessor> getPedalEffect (int id);

    // A new tape delay whatever the type.
    static std::unique_ptr<IAudioProcessor> getDelayEffect (DELAY_EFFECT_TYPE type);

    // Amplifier "SubType" text (compared exactly) to that category's entries, one per name, the one read last.
    juce::HashMap<juce::String, juce::SortedSet<EffectListItem>*> ampsByCategory { 101 };
    // The categories the editor offers, in this order; fixed here, not read from the file.
    juce::StringArray ampCategories;
    // Every entry of each kind in catalogue order: groups in document order, each group sorted by name.
    juce::OwnedArray<EffectListItem> ampList;
    juce::OwnedArray<EffectListItem> cabList;
    juce::OwnedArray<EffectListItem> boosterList;

    // The one instance made by getInstance(), or null.
    static std::atomic<EffectsManager*> manager;

private:
    void readGroup (juce::XmlElement& group);

    std::unique_ptr<juce::XmlElement> catalogRoot;
    juce::XmlElement* effectsElement = nullptr; // inside catalogRoot

    JUCE_DECLARE_NON_COPYABLE (EffectsManager)
};
