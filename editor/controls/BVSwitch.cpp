#include "editor/controls/BVSwitch.h"

#include "core/catalogue/ResLoader.h"
#include "editor/controls/CatalogueAttributes.h"
#include "editor/controls/ParamId.h"

BVSwitch::BVSwitch (const juce::XmlElement* element)
{
    const juce::XmlElement empty ("Switch");
    const auto& attributes = element != nullptr ? *element : empty;

    onImageName = attributes.getStringAttribute ("On");
    offImageName = attributes.getStringAttribute ("Off");
    setBounds (CatalogueAttributes::readBounds (attributes));
    onValue = CatalogueAttributes::readFloat (attributes, "OnValue", -1.0f);
    offValue = CatalogueAttributes::readFloat (attributes, "OffValue", -1.0f);
    onChannel = CatalogueAttributes::readInt (attributes, "OnChannel", 0);
    offChannel = CatalogueAttributes::readInt (attributes, "OffChannel", -1);
    channel = CatalogueAttributes::readInt (attributes, "Channel", 0);
    ParamId::set (*this, CatalogueAttributes::readInt (attributes, "ID", 0));

    // Every catalogue switch starts on; its creator turns it off where the catalogue says so.
    setToggleState (true, juce::dontSendNotification);
    setWantsKeyboardFocus (false);
}

// No keyboard focus: nothing shows it, and Return would then flip a switch the user cannot tell.
BVSwitch::BVSwitch (const juce::String& on, const juce::String& off) : onImageName (on), offImageName (off)
{
    setWantsKeyboardFocus (false);
}

BVSwitch::~BVSwitch() = default;

void BVSwitch::paint (juce::Graphics& g)
{
    // Reloaded when the loader gives another on image: the display scale or the installed image changed.
    auto* loader = ResLoader::getInstance();
    const auto currentOn = loader->getImage (onImageName);
    if (currentOn != onImage)
    {
        onImage = currentOn;
        offImage = loader->getImage (offImageName);
    }

    const auto& image = getToggleState() ? onImage : offImage;
    if (image.isValid())
        g.drawImage (image, getLocalBounds().toFloat(),
                     juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid);
}
