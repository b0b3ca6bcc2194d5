/*
 * Holds the table that fixes the look of each amplifier and the code that finds out which controls
 * a model has. A row of the table carries the model's number, and describeModel uses such a number
 * to build the live model, then asks it for its parameters and channels instead of keeping a
 * second list by hand. What the model cannot tell, namely which parameters are switches and what
 * some channels are called, is added by number afterwards. panelCaption is a separate step that
 * turns a parameter name into the short text for a panel. The one-letter aliases exist to keep the
 * rows of the table compact.
 */
#include "tools/artwork/AmpDesigns.h"

#include "core/stages/EffectFactory.h"
#include "models/framework/MultiChannelProcessor.h"

#include <stdexcept>

namespace
{
using C = Textures::Cloth;
using V = Textures::Covering;
using L = AmpLayout;
using P = PlateFinish;
using W = PowerStyle;
using M = LogoMount;
using K = KnobArt::Style;
using F = ArtworkFonts;
} // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference or pointers to its rows. Values are matched to the fields of AmpDesign by position: a
// field added or moved there means changing each row here in the same order. The compiler is no
// help with swapped colours, such as the three in a row after the plate finish, as they are all
// plain numbers. The leading number has to be one that createEffectInstance knows, because
// describeModel throws for others.
const std::vector<AmpDesign>& ampDesigns()
{
    // clang-format off
    static const std::vector<AmpDesign> designs = {
        { 901, "British Lead 800", "Crunch", "british-lead-800", "British Lead", "800",
          L::panelBelow, V::levant, 0xff1b1b1b, C::basketWeave, 0xff3b3631, P::brushed, 0xffd4b25c, 0xff16120a, 0xffe8e2d0,
          F::serifBoldItalic, 0xfff2efe6, M::script, K::goldCap, W::bat, 0xffd01818, true, 0xffff8a30 },
        { 902, "Class-A Top Boost", "Clean", "class-a-top-boost", "CLASS-A", "TOP BOOST 30",
          L::panelAbove, V::smooth, 0xff161616, C::diamond, 0xff5a3a22, P::brushed, 0xffc07a4a, 0xff1a0e06, 0xffd8c8a8,
          F::sansBold, 0xffe9dcc0, M::badge, K::chickenCream, W::rockerBlack, 0xffd81c1c, true, 0xffff9040 },
        { 903, "Tweed Club 5E", "Crunch", "tweed-club-5e", "Tweed Club", "5E",
          L::panelAbove, V::tweed, 0xffd8c08a, C::linen, 0xff7a5636, P::chrome, 0xffd0d0d0, 0xff202020, 0,
          F::serifBoldItalic, 0xfff0e4c4, M::script, K::creamPointer, W::bat, 0xffd01818, true, 0xffffa040 },
        { 904, "British Classic 45", "Crunch", "british-classic-45", "British Classic", "45",
          L::panelBelow, V::levant, 0xff1e1c1a, C::wheat, 0xffa08f6c, P::brushed, 0xffe2c676, 0xff2a1e0c, 0xfff0ead8,
          F::serifBoldItalic, 0xfff6f1e0, M::script, K::silverCap, W::bat, 0xffd01818, true, 0xffff9a40 },
        { 905, "Tweed Bass 4x10", "Bass", "tweed-bass-4x10", "TWEED BASS", "4 x 10",
          L::panelAbove, V::tweed, 0xffcfb47a, C::linen, 0xff8a6a44, P::chrome, 0xffc8c8c8, 0xff1c1c1c, 0,
          F::sansBoldItalic, 0xfff0e4c4, M::badge, K::chickenCream, W::bat, 0xffffa020, true, 0xffffa040 },
        { 906, "Boutique Class-A 40", "Clean", "boutique-class-a-40", "Boutique", "CLASS-A 40",
          L::panelBelow, V::levant, 0xff181818, C::blueCloth, 0xff7a7f86, P::painted, 0xffe9e0c8, 0xff301e10, 0xffe9e0c8,
          F::serifBoldItalic, 0xffe9e0c8, M::script, K::chickenBlack, W::bat, 0xffd01818, true, 0xffff9a50 },
        { 907, "Hot-Rod Lead 100", "Hi-Gain", "hot-rod-lead-100", "HOT-ROD LEAD", "100",
          L::fullFace, V::levant, 0xff161616, C::blackMesh, 0xff222222, P::chrome, 0xffd8dce0, 0xff101010, 0,
          F::sansBoldItalic, 0xff141414, M::badge, K::redPointer, W::bat, 0xff3070ff, true, 0xffff8a30 },
        { 908, "Blackface Reverb 22", "Clean", "blackface-reverb-22", "Blackface", "REVERB 22",
          L::panelAbove, V::smooth, 0xff141414, C::silverSparkle, 0xffc8ccd0, P::painted, 0xff111111, 0xfff2f2f2, 0xffd0d0d0,
          F::serifBoldItalic, 0xffe6e6e6, M::script, K::skirtedNumbered, W::bat, 0xffd01818, true, 0xffff9a50 },
        { 910, "Citrus 30", "Crunch", "citrus-30", "CITRUS", "THIRTY",
          L::panelAbove, V::levant, 0xffe06a12, C::wheat, 0xffb8a888, P::painted, 0xfff2f0ea, 0xff141414, 0,
          F::sansBold, 0xfff46e10, M::badge, K::bakelite, W::rockerBlack, 0xffffa020, true, 0xffffa040 },
        { 911, "British Custom 100", "Crunch", "british-custom-100", "BRITISH CUSTOM", "100",
          L::panelBelow, V::smooth, 0xff121212, C::basketWeave, 0xff55565a, P::painted, 0xff2d2f33, 0xffe8e8e8, 0,
          F::sansBold, 0xfff2f2f2, M::badge, K::silverCap, W::rockerBlack, 0xffff3030, false, 0xffff8a40 },
        { 912, "British Super 100", "Crunch", "british-super-100", "British Super", "100",
          L::panelBelow, V::levant, 0xff4a1420, C::basketWeave, 0xff8c7a5c, P::brushed, 0xffc8a448, 0xff180e04, 0xffd8c8a0,
          F::serifBold, 0xffeadcb4, M::script, K::bakelite, W::rockerRed, 0xffd01818, true, 0xffff9040 },
        { 913, "Studio 51 Combo", "Crunch", "studio-51-combo", "Studio 51", "COMBO",
          L::panelBelow, V::smooth, 0xffe6dcc4, C::blackMesh, 0xff2a2a2a, P::painted, 0xff1a1a1a, 0xffeee4cc, 0,
          F::sansBoldItalic, 0xffe6dcc4, M::script, K::chromeDome, W::rockerBlack, 0xff30e060, false, 0xffffa050 },
        { 914, "American Lead 2CH", "Hi-Gain", "american-lead-2ch", "AMERICAN LEAD", "TWO CHANNEL",
          L::fullFace, V::smooth, 0xff141414, C::blackMesh, 0xff202020, P::painted, 0xff171717, 0xffeeeeee, 0,
          F::sansBoldItalic, 0xffeeeeee, M::badge, K::chromeDome, W::rockerRed, 0xff3a8aff, false, 0xffff8030 },
        { 916, "Hot-Rod British 100", "Hi-Gain", "hot-rod-british-100", "Hot-Rod British", "100",
          L::panelBelow, V::levant, 0xff141414, C::blackMesh, 0xff262626, P::brushed, 0xffb9ad8f, 0xff111111, 0,
          F::sansBoldItalic, 0xffe8e8e8, M::script, K::chromeSkirt, W::bat, 0xffff9a20, true, 0xffff8a30 },
        { 917, "Twin Voice Combo", "Crunch", "twin-voice-combo", "TWIN VOICE", "COMBO",
          L::panelAbove, V::rhino, 0xff2c4c78, C::blueCloth, 0xffa8a8a0, P::painted, 0xffe8e0cc, 0xff1a2a48, 0,
          F::sansBoldItalic, 0xff1a2a48, M::badge, K::amberDot, W::rockerRed, 0xff3a80ff, true, 0xffffa050 },
        { 918, "British Lead 900", "Hi-Gain", "british-lead-900", "British Lead", "900",
          L::panelBelow, V::levant, 0xff151515, C::blackMesh, 0xff242424, P::painted, 0xff1c1c1c, 0xffd8b862, 0xffc8a048,
          F::serifBoldItalic, 0xffd8b862, M::script, K::goldCap, W::bat, 0xffd01818, true, 0xffff8a30 },
        { 919, "California Lead 100", "Hi-Gain", "california-lead-100", "California", "LEAD 100",
          L::fullFace, V::levant, 0xff181818, C::blackMesh, 0xff1c1c1c, P::painted, 0xff121212, 0xffe8e0d0, 0,
          F::serifBoldItalic, 0xffc8ccd0, M::script, K::chromeSkirt, W::bat, 0xffd01818, true, 0xffff8030 },
        { 920, "Teutonic 120", "Hi-Gain", "teutonic-120", "TEUTONIC", "120",
          L::fullFace, V::smooth, 0xff121212, C::blackMesh, 0xff1c1c1c, P::brushed, 0xff8e9aa8, 0xff0c1016, 0,
          F::sansBold, 0xff0c1016, M::badge, K::redPointer, W::rockerRed, 0xff3a8aff, false, 0xffff8030 },
        { 922, "Teutonic Power 3CH", "Hi-Gain", "teutonic-power-3ch", "TEUTONIC POWER", "THREE CHANNEL",
          L::fullFace, V::smooth, 0xff101010, C::blackMesh, 0xff1c1c1c, P::painted, 0xff1c1d20, 0xffffa040, 0,
          F::sansBoldItalic, 0xffff8a20, M::badge, K::amberDot, W::rockerBlack, 0xffffa020, false, 0xffff8030 },
        { 923, "Solid-State Jazz 120", "Clean", "solid-state-jazz-120", "SOLID-STATE JAZZ", "120",
          L::panelAbove, V::smooth, 0xff141414, C::blackMesh, 0xff1e1e1e, P::brushed, 0xffc4c8cc, 0xff111111, 0xffc0c0c0,
          F::sansBold, 0xffd8dadc, M::badge, K::silverSkirt, W::rockerBlack, 0xffff2a2a, false, 0xff9ab8ff },
        { 924, "Indigo Lead 100", "Hi-Gain", "indigo-lead-100", "Indigo Lead", "100",
          L::panelBelow, V::levant, 0xff2a2450, C::blackMesh, 0xff202020, P::painted, 0xff161616, 0xffb8c8ff, 0,
          F::serifBoldItalic, 0xffd8dde8, M::script, K::chickenBlack, W::bat, 0xff9a6aff, false, 0xffc080ff },
        { 925, "Bavarian Lead 4", "Hi-Gain", "bavarian-lead-4", "BAVARIAN LEAD", "FOUR",
          L::fullFace, V::smooth, 0xff121212, C::blackMesh, 0xff1c1c1c, P::painted, 0xff2a3e66, 0xffe8eef8, 0,
          F::serifBold, 0xffe8eef8, M::badge, K::silverCap, W::rockerBlack, 0xffff3030, false, 0xffff8030 },
        { 926, "Tube Bass 300", "Bass", "tube-bass-300", "TUBE BASS", "300",
          L::panelAbove, V::smooth, 0xff151515, C::blackMesh, 0xff262626, P::brushed, 0xffb0b4b8, 0xff1a3a8a, 0xffb8b8b8,
          F::sansBold, 0xffdde2ea, M::badge, K::chromeSkirt, W::rockerBlack, 0xffffa020, true, 0xffff9a40 },
        { 931, "Rectified Heavy 100", "Hi-Gain", "rectified-heavy-100", "RECTIFIED HEAVY", "100",
          L::fullFace, V::levant, 0xff141414, C::blackMesh, 0xff1c1c1c, P::tread, 0xffb8bcc0, 0xff0c0c0c, 0,
          F::sansBold, 0xff101010, M::badge, K::bakelite, W::bat, 0xffd01818, true, 0xffff7a28 },
        { 932, "Flip-Top Bass 15", "Bass", "flip-top-bass-15", "Flip-Top", "BASS 15",
          L::panelAbove, V::checker, 0xff2a3a5a, C::blueCloth, 0xff8890a0, P::chrome, 0xffd0d0d0, 0xff0a1a3a, 0,
          F::serifBoldItalic, 0xffe4eaf2, M::badge, K::chromeSkirt, W::bat, 0xffd01818, true, 0xffffa050 },
        { 935, "Class-A Bass 50", "Bass", "class-a-bass-50", "CLASS-A BASS", "FIFTY",
          L::panelAbove, V::smooth, 0xff3c4652, C::diamond, 0xff2e2a2a, P::brushed, 0xffb8bcc0, 0xff101010, 0xff9aa4ae,
          F::sansBold, 0xffdfe6ee, M::badge, K::chickenBlack, W::rockerRed, 0xffffa020, true, 0xffffa040 },
    };
    // clang-format on
    return designs;
}

// Builds a temporary instance of the model, reads its layout into a ModelInfo and lets the
// instance go on return. Parameter names come first, since the channel split is recognised by
// comparing against their count.
ModelInfo describeModel (int id)
{
    auto model = createEffectInstance (id);
    // An unknown number stops the run with the number in the message, so a wrong row in the table
    // shows up at once and not as a panel without controls.
    if (model == nullptr)
        throw std::runtime_error ("no model for amplifier " + std::to_string (id));

    ModelInfo info;
    char text[IAudioProcessor::NAME_BUFFER_SIZE] = {};
    // Names are added in parameter order, so a position in names is also the parameter's index.
    // channelOf and switchParams use that same index.
    for (int i = 0; i < model->getParamNum(); ++i)
    {
        model->getParamName (i, text);
        info.names.add (text);
    }
    // Starts with each parameter on channel 0. This stays true for single-channel models and for
    // those whose channels share one set of controls.
    info.channelOf.assign (static_cast<size_t> (info.names.size()), 0);

    if (model->hasMultiProcessor())
    {
        auto* multi = dynamic_cast<MultiChannelProcessor*> (model.get());
        info.channels = model->getNumProcessors();
        int total = 0;
        // Adds up what the channels report one by one, to compare with what the whole model
        // reports. With channels of 3 and 4 parameters the sum is 7: a model listing 7 names is
        // split, while two channels of 5 under a model listing 5 names give 10 and count as
        // shared.
        for (int c = 0; c < info.channels && multi != nullptr; ++c)
            total += multi->getChannel (c)->getParamNum();
        // Either every channel brings its own parameters one after the other, or all share one set.
        info.splitChannels = total == info.names.size();
        if (info.splitChannels)
        {
            // Walks the channels in order while index runs on across them, so 3 and 4 parameters
            // give 0, 0, 0, 1, 1, 1, 1. The sum was just found equal to the number of names, so
            // index cannot run past the end of channelOf.
            int index = 0;
            for (int c = 0; c < info.channels; ++c)
                for (int i = 0; i < multi->getChannel (c)->getParamNum(); ++i)
                    info.channelOf[static_cast<size_t> (index++)] = c;
        }
    }

    // The switches among the parameters: the models read these as on at 0.5 and above.
    switch (id)
    {
        case 914: info.switchParams = { 0 }; break; // the clean channel's two bright voicings
        case 923: info.switchParams = { 0 }; break; // the bright switch
        // Models not listed keep switchParams as ModelInfo sets it up. The entries above are
        // parameter indices, so reordering a model's parameters means updating them.
        default: break;
    }

    // Written names replace the numbered ones for these models. Each list needs one name per
    // channel in channel order, because nothing here compares its length with info.channels.
    switch (id)
    {
        case 914: info.channelNames = { "CLEAN", "LEAD" }; break;
        case 919: info.channelNames = { "RHYTHM", "LEAD" }; break;
        case 922: info.channelNames = { "CLEAN", "CRUNCH", "LEAD" }; break;
        // Channels count from 0 in the code but from 1 on the panel, so three channels become CH
        // 1, CH 2 and CH 3.
        default:
            for (int c = 0; c < info.channels; ++c)
                info.channelNames.add ("CH " + juce::String (c + 1));
    }
    return info;
}

// Shortens a parameter name for printing by setting a final digit aside, replacing known long
// names, then putting the digit back. "Master Volume 2" becomes "MASTER 2", and "Gain2" becomes
// "GAIN 2".
juce::String panelCaption (const juce::String& parameterName)
{
    // Upper case lets the comparisons below ignore how the model spells its names, and trimming
    // keeps a trailing space from hiding the digit.
    auto s = parameterName.toUpperCase().trim();
    juce::String number;
    if (s.isNotEmpty() && juce::CharacterFunctions::isDigit (s.getLastCharacter()))
    {
        number = juce::String::charToString (s.getLastCharacter());
        // The second trim removes the space that stood before the digit; without it "MASTER VOLUME
        // " would not match below.
        s = s.dropLastCharacters (1).trim();
    }
    // The number also affects the wording: "Preamp Volume" alone gives "PRE-AMP", but "Preamp
    // Volume 1" gives "VOLUME 1". The "+3DB" case brings back the lower-case d that toUpperCase
    // took away.
    if (s == "MASTER VOLUME")
        s = "MASTER";
    else if (s == "PREAMP VOLUME")
        s = number.isEmpty() ? "PRE-AMP" : "VOLUME";
    else if (s == "+3DB")
        s = "+3 dB";
    return number.isEmpty() ? s : s + " " + number;
}
