// The frame: construction, painting, and the panels in their places.

#include "editor/PluginEditor.h"

#include "core/catalogue/EffectsManager.h"
#include "core/catalogue/ResLoader.h"
#include "core/presets/PresetsManager.h"
#include "editor/EditorLayout.h"

#include <cmath>

namespace Frame = EditorLayout::Frame;

namespace
{
// One signal-flow mark: two small white arrow heads pointing right, 28 x 8 from (x, y).
void paintTri (juce::Graphics& g, int x, int y)
{
    g.setColour (juce::Colours::white);
    for (const int left : { x, x + 20 })
    {
        juce::Path head;
        head.addTriangle ((float) left, (float) y, (float) left, (float) y + 8.0f, (float) left + 8.0f,
                          (float) y + 4.0f);
        g.fillPath (head);
    }
}

// A tile's power switch sits left of the tile, level with the lower part of its picture.
juce::Rectangle<int> powerSwitchBesideTile (juce::Rectangle<int> tile)
{
    return { tile.getX() - Frame::TILE_SWITCH_OFFSET, tile.getBottom() - Frame::TILE_SWITCH_OFFSET,
             Frame::TILE_SWITCH_SIZE, Frame::TILE_SWITCH_SIZE };
}
} // namespace

BrivonAmpPluginAudioProcessorEditor::BrivonAmpPluginAudioProcessorEditor (BrivonAmpPluginAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), checkUpdateThread (this)
{
    setSize (Frame::WIDTH, Frame::HEIGHT);

    // Every initial value comes from this one state.
    auto& state = processor.getCurrentState();

    topToolBar = std::make_unique<TopToolBar> (presetLabelOf (state), this, this);
    topToolBar->setBounds (Frame::TOP_TOOL_BAR);
    addAndMakeVisible (*topToolBar);

    bottomBar =
        std::make_unique<BottomBar> (processor.getInputLevel(), processor.getOutputLevel(), this, this, this, this);
    bottomBar->setBounds (Frame::BOTTOM_BAR);
    addAndMakeVisible (*bottomBar);

    sidePanel = std::make_unique<EffectSelectSidePanel> (this);
    sidePanel->setBounds (Frame::SIDE_PANEL);
    addAndMakeVisible (*sidePanel);

    pedalUnit = std::make_unique<EffectUnit>();
    pedalUnit->setEffectItem (findEffectItem (state.pedalEffectID));
    addAndMakeVisible (*pedalUnit);
    pedalUnit->setBounds (Frame::PEDAL_UNIT);
    // The pedal's tile opens its chooser; it is never "on" like the other two.
    pedalUnit->setClickingTogglesState (false);
    pedalUnit->dropdown.dropdownType = DROPDOWN_TYPE_BOOSTER;
    pedalUnit->dropdown.addListener (this);
    pedalUnit->addListener (this);

    pedalPowerSwitch = std::make_unique<BVSwitch> (TILE_SWITCH_ON_IMAGE, TILE_SWITCH_OFF_IMAGE);
    pedalPowerSwitch->setComponentID (ID_BTN_STOMP_POWER);
    pedalPowerSwitch->addListener (this);
    addAndMakeVisible (*pedalPowerSwitch);
    pedalPowerSwitch->setBounds (powerSwitchBesideTile (Frame::PEDAL_UNIT));

    auto makeTile = [this] (EffectListItem* item, juce::Rectangle<int> bounds, int dropdownType) {
        auto tile = std::make_unique<EffectUnit>();
        tile->setEffectItem (item);
        tile->setBounds (bounds);
        tile->dropdown.dropdownType = dropdownType;
        tile->dropdown.addListener (this);
        tile->setRadioGroupId (TILE_RADIO_GROUP, juce::dontSendNotification);
        tile->addListener (this);
        addAndMakeVisible (*tile);
        return tile;
    };
    ampUnit = makeTile (playedAmplifierItem (state.ampEffectID), Frame::AMP_UNIT, DROPDOWN_TYPE_AMP);
    irLoaderItem = std::make_unique<EffectListItem> (
        EffectListItem { "IR Loader", "IRLoader/thumb.png", -1, EFFECT_TYPE_CABINET });
    cabUnit = makeTile (state.cabEffectID == -1 ? irLoaderItem.get() : findEffectItem (state.cabEffectID),
                        Frame::CAB_UNIT, DROPDOWN_TYPE_CABINET);
    ampUnit->setToggleState (true, juce::dontSendNotification);

    auto makeTileSwitch = [this] (juce::Rectangle<int> tile) {
        auto power = std::make_unique<BVSwitch> (TILE_SWITCH_ON_IMAGE, TILE_SWITCH_OFF_IMAGE);
        power->addListener (this);
        addAndMakeVisible (*power);
        power->setBounds (powerSwitchBesideTile (tile));
        return power;
    };
    ampPowerSwitch = makeTileSwitch (Frame::AMP_UNIT);
    cabPowerSwitch = makeTileSwitch (Frame::CAB_UNIT);

    refresh (state, false);
    bottomBar->updateState (&state);

    // The refresh stops early for an amplifier the catalogue lacks: the cabinet side still gets its panel, and
    // one for a cabinet the catalogue lacks keeps the size and look it is made with.
    if (state.cabEffectID == -1)
    {
        if (irLoaderPanel == nullptr)
            createIRLoaderPanel (state);
    }
    else if (cabinetPanel == nullptr)
    {
        cabinetPanel = std::make_unique<BVCabinet> (this, this);
        if (auto* item = cabUnit->effectItem; item != nullptr && item != irLoaderItem.get())
            cabinetPanel->updateWithXmlElement (EffectsManager::getInstance()->getElementByEffectID (item->id));
        placePanel (*cabinetPanel);
        cabinetPanel->updateKnobValues (state.cabKnobValues);
        cabinetPanel->powerSwitch->setToggleState (! state.cabBypass, juce::dontSendNotification);
        addChildComponent (*cabinetPanel);
    }

    addChildComponent (maskView);

    updateCheckStarted = isStartupUpdateCheckDue (juce::Time::currentTimeMillis());
    if (updateCheckStarted)
        checkUpdateThread.startThread();
}

BrivonAmpPluginAudioProcessorEditor::~BrivonAmpPluginAudioProcessorEditor()
{
    // First of all, so the processor posts nothing more to an editor that is going.
    processor.editorBeingDeleted (this);

    // A Save As window still open goes with the editor it lies over, before the parts it reaches into. A pedal
    // chooser's call-out belongs to the framework's launcher, which deletes it once its modal state has ended:
    // dismissed here and taken out of the editor, it reaches nothing of the editor until then.
    for (auto* child : juce::Array<juce::Component*> (getChildren()))
    {
        if (auto* callOut = dynamic_cast<juce::CallOutBox*> (child))
        {
            callOut->exitModalState (0);
            callOut->setVisible (false);
            removeChildComponent (callOut);
        }
        else if (dynamic_cast<PresetSavingWindow*> (child) != nullptr)
        {
            delete child;
        }
    }
}

void BrivonAmpPluginAudioProcessorEditor::registerWithProcessor()
{
    BrivonAmpPluginAudioProcessor::setEditorFactory (
        [] (BrivonAmpPluginAudioProcessor& p) -> juce::AudioProcessorEditor* {
            return new BrivonAmpPluginAudioProcessorEditor (p);
        });
}

EffectListItem* BrivonAmpPluginAudioProcessorEditor::findEffectItem (int id)
{
    auto* catalogue = EffectsManager::getInstance();
    for (auto* list : { &catalogue->ampList, &catalogue->cabList, &catalogue->boosterList })
        for (auto* item : *list)
            if (item->id == id)
                return item;
    return nullptr;
}

juce::String BrivonAmpPluginAudioProcessorEditor::presetLabelOf (const PluginState& state)
{
    auto name = PresetsManager::instance()->getPresetItem (state.currentPresetIndex).name;
    return state.presetEdited ? name + " *" : name;
}

EffectListItem* BrivonAmpPluginAudioProcessorEditor::playedAmplifierItem (int storedId)
{
    const int played = BrivonAmpPluginAudioProcessor::ampIdPlayedFor (storedId);
    for (auto* item : EffectsManager::getInstance()->ampList)
        if (item->id == played)
            return item;
    return nullptr;
}

void BrivonAmpPluginAudioProcessorEditor::showPanel (juce::Component* panel, bool visible)
{
    if (panel != nullptr)
        panel->setVisible (visible);
}

//==============================================================================
void BrivonAmpPluginAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Images loaded from now on come from the folder for this scale.
    ResLoader::getInstance()->displayScale = g.getInternalContext().getPhysicalPixelScaleFactor();

    g.fillAll (juce::Colour (0xff0b0b0b));

    const auto amp = ampUnit->getBounds();
    const auto cab = cabUnit->getBounds();
    const int markY = (int) std::lrint ((float) (amp.getY() + amp.getHeight() / 2) - 17.6f);
    paintTri (g, amp.getX() - 44, markY);
    paintTri (g, amp.getRight() + (cab.getX() - amp.getRight()) / 2 - 14, markY);
    paintTri (g, cab.getRight() + 16, markY);

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const auto background = ResLoader::getInstance()->getImage (BACKGROUND_IMAGE);
    if (background.isValid())
        g.drawImage (background, Frame::BACKGROUND.toFloat(), juce::RectanglePlacement::stretchToFit);
}

//==============================================================================
void BrivonAmpPluginAudioProcessorEditor::placePanel (juce::Component& panel)
{
    // The catalogue is outside input: a panel it makes larger than the editor is cut to the editor's size.
    panel.setSize (juce::jmin (panel.getWidth(), Frame::WIDTH), juce::jmin (panel.getHeight(), Frame::HEIGHT));
    panel.setTopLeftPosition (EditorLayout::PanelArea::topLeftFor (panel.getWidth()));
}

void BrivonAmpPluginAudioProcessorEditor::createIRLoaderPanel (const PluginState& state)
{
    irLoaderPanel = std::make_unique<BVIRLoader> (this, this);
    irLoaderPanel->setBounds (Frame::IR_LOADER_PANEL);
    addChildComponent (*irLoaderPanel);
    irLoaderPanel->powerSwitch->setToggleState (! state.cabBypass, juce::dontSendNotification);
    irLoaderPanel->updateIRThumbnail (&state.irBuffer, state.irFileName, state.irSampleRate, state.irBitWidth);
    irLoaderPanel->updateKnobValues (state.irLoaderKnobValues);
    irLoaderPanelExists.store (true, std::memory_order_release);
}

void BrivonAmpPluginAudioProcessorEditor::removeIRLoaderPanel()
{
    if (irLoaderPanel == nullptr)
        return;
    irLoaderPanelExists.store (false, std::memory_order_release);
    removeChildComponent (irLoaderPanel.get());
    irLoaderPanel.reset();
}

void BrivonAmpPluginAudioProcessorEditor::removeCabinetPanel()
{
    if (cabinetPanel == nullptr)
        return;
    removeChildComponent (cabinetPanel.get());
    cabinetPanel.reset();
}

void BrivonAmpPluginAudioProcessorEditor::updateEffectUI (EffectListItem* item)
{
    if (item == nullptr)
        return;

    auto* element = EffectsManager::getInstance()->getElementByEffectID (item->id);

    if (item->kind == EFFECT_TYPE_AMP)
    {
        // Replacing the panel deletes the previous one, with its controls.
        ampPanel = std::make_unique<BVAmplifier> (element, this, this);
        addAndMakeVisible (*ampPanel);
        placePanel (*ampPanel);
        ampPanel->setPowerSwitches (! processor.getCurrentState().ampBypass);
    }
    else if (item->kind == EFFECT_TYPE_CABINET)
    {
        removeIRLoaderPanel();
        if (cabinetPanel == nullptr)
        {
            cabinetPanel = std::make_unique<BVCabinet> (this, this);
            addAndMakeVisible (*cabinetPanel);
        }
        cabinetPanel->updateWithXmlElement (element);
        placePanel (*cabinetPanel);
        cabinetPanel->setVisible (true);
        cabinetPanel->updateKnobValues (processor.getCurrentState().cabKnobValues);
    }
}

void BrivonAmpPluginAudioProcessorEditor::showCabinetOf (int cabinetId, const PluginState& state)
{
    auto* item = findEffectItem (cabinetId);
    if (item == nullptr)
        return; // the tile and the panel keep what they showed

    cabUnit->setEffectItem (item);
    if (cabinetPanel == nullptr)
    {
        cabinetPanel = std::make_unique<BVCabinet> (this, this);
        addChildComponent (*cabinetPanel);
    }
    cabinetPanel->updateWithXmlElement (EffectsManager::getInstance()->getElementByEffectID (item->id));
    placePanel (*cabinetPanel);
    cabinetPanel->updateKnobValues (state.cabKnobValues);
    cabinetPanel->powerSwitch->setToggleState (! state.cabBypass, juce::dontSendNotification);
}
