/*
 * Builds the effect catalogue in one pass at construction: the XML document is parsed, its effects
 * element found, and each group sorted and copied into the list for its kind, amplifiers also into
 * a set per category. The parsed document stays in memory because id lookups walk its elements,
 * not the lists. The pedal and delay factories at the end use none of this state.
 */
#include "core/catalogue/EffectsManager.h"

#include "core/catalogue/DataRoot.h"
#include "core/catalogue/ResLoader.h"
#include "core/common/SingletonSlot.h"
#include "core/text/NumberFormat.h"
#include "models/effects/TapeDelay.h"
#include "models/pedals/AffinityBoost.h"
#include "models/pedals/Enhancer.h"
#include "models/pedals/Green9.h"

#include <algorithm>
#include <iterator>

std::atomic<EffectsManager*> EffectsManager::manager { nullptr };

namespace
{
constexpr int GREEN9_ID = 3;
constexpr int AFFINITY_BOOST_ID = 29;
constexpr int ENHANCER_ID = 1002;

// Text nodes between elements are layout, not effects.
template <typename Visit>
void forEachChildElement (const juce::XmlElement& parent, Visit&& visit)
{
    for (auto* child : parent.getChildIterator())
        if (! child->isTextElement())
            visit (*child);
}

int readId (const juce::XmlElement& element) { return NumberFormat::readInt (element.getStringAttribute ("ID")); }
} // namespace

int EffectElementComparator::compareElements (const juce::XmlElement* first, const juce::XmlElement* second)
{
    return first->getStringAttribute ("Name").compare (second->getStringAttribute ("Name"));
}

EffectsManager* EffectsManager::getInstance()
{
    return SingletonSlot::getOrCreate (manager, [] { return new EffectsManager(); });
}

juce::File EffectsManager::getCatalogueFile() { return DataRoot::getDataRoot().getChildFile ("TonzikAmp.xml"); }

EffectsManager::EffectsManager()
{
    ampCategories.addArray ({ "Clean", "Crunch", "Hi-Gain", "Bass" });
    ResLoader::getInstance();

    // Parsed from text, so the document cannot make the reader open other files (external entities).
    catalogRoot = juce::XmlDocument::parse (getCatalogueFile().loadFileAsString());
    // Returning early leaves effectsElement null, which getElementByEffectID tests before it walks
    // the groups.
    if (catalogRoot == nullptr)
        return;

    for (auto* child : catalogRoot->getChildIterator())
    {
        if (child->getTagName().equalsIgnoreCase ("Effects"))
        {
            // Points into the tree that catalogRoot owns, so it is valid only as long as that
            // document is kept.
            effectsElement = child;
            break;
        }
    }
    if (effectsElement == nullptr)
        return;

    // readGroup reorders the children of the group it is given, not the groups themselves, so this
    // walk over the siblings is undisturbed.
    forEachChildElement (*effectsElement, [this] (juce::XmlElement& group) { readGroup (group); });
}

void EffectsManager::readGroup (juce::XmlElement& group)
{
    // Sorted in the document too, so the element lookup meets equal ids in name order.
    EffectElementComparator comparator;
    group.sortChildElements (comparator);

    struct Kind
    {
        const char* groupName;
        juce::OwnedArray<EffectListItem>& list;
        int kind;
        const char* imageFolder; // in "Bkgd", replaced by its thumbnail folder
        const char* thumbFolder;
    };
    // The table is built on each call because its list references bind to this object's members.
    const Kind kinds[] = { { "Amplifier", ampList, EFFECT_TYPE_AMP, "Amp/", "Amp-Thumb/" },
                           { "Cabinet", cabList, EFFECT_TYPE_CABINET, "Cab/", "Cab-Thumb/" },
                           { "Booster", boosterList, EFFECT_TYPE_BOOSTER, "Booster/", "Booster-Thumb/" } };

    const auto groupName = group.getStringAttribute ("Name");
    const auto* found = std::find_if (std::begin (kinds), std::end (kinds),
                                      [&] (const Kind& k) { return groupName.equalsIgnoreCase (k.groupName); });
    // A group of another name fills no list, but it has been sorted by now and its elements can
    // still be found by id.
    if (found == std::end (kinds))
        return;
    const Kind& kind = *found;

    forEachChildElement (group, [&] (const juce::XmlElement& element) {
        auto* item = kind.list.add (new EffectListItem());
        item->name = element.getStringAttribute ("Name");
        // "Amp/x.png" in the amplifier group becomes "Amp-Thumb/x.png"; a path without the kind's
        // folder is kept as it is.
        item->thumbImage = element.getStringAttribute ("Bkgd").replace (kind.imageFolder, kind.thumbFolder);
        item->id = readId (element);
        item->kind = kind.kind;

        if (kind.kind != EFFECT_TYPE_AMP)
            return;

        const auto category = element.getStringAttribute ("SubType");
        // The set has to exist before the add below, since looking up a missing key in the map
        // yields a null pointer.
        if (! ampsByCategory.contains (category))
            ampsByCategory.set (category, new juce::SortedSet<EffectListItem>());
        // Stores a copy, so the category sets do not depend on the lifetime of the entries in
        // ampList.
        ampsByCategory[category]->add (*item);
    });
}

EffectsManager::~EffectsManager()
{
    SingletonSlot::release (manager, this);

    // The map holds plain pointers and does not delete its values, so the sets allocated in
    // readGroup are freed here.
    for (juce::HashMap<juce::String, juce::SortedSet<EffectListItem>*>::Iterator it (ampsByCategory); it.next();)
        delete it.getValue();
}

juce::XmlElement* EffectsManager::getElementByEffectID (int effectId) const
{
    if (effectsElement == nullptr)
        return nullptr;

    // Groups of every name are searched. If "B" and "A" in one group share an id, "A" is returned,
    // because the group was sorted by name.
    for (auto* group : effectsElement->getChildIterator())
        for (auto* element : group->getChildIterator())
            if (! element->isTextElement() && readId (*element) == effectId)
                return element;

    return nullptr;
}

// The ids are matched in code alone, so a booster listed in the document without a case here gives
// null.
std::unique_ptr<IAudioProcessor> EffectsManager::getPedalEffect (int id)
{
    switch (id)
    {
        case GREEN9_ID: return std::make_unique<Green9>();
        case AFFINITY_BOOST_ID: return std::make_unique<AffinityBoost>();
        case ENHANCER_ID: return std::make_unique<Enhancer>();
        default: return nullptr;
    }
}

std::unique_ptr<IAudioProcessor> EffectsManager::getDelayEffect (DELAY_EFFECT_TYPE)
{
    // The delay builds and sets up its own two lines.
    return std::make_unique<TapeDelay>();
}
