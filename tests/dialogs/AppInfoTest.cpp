// The about panel against the loopback HTTP server: its layout and texts, the box each reply leads to, the busy
// cover while a check runs (and Return under it), the browser only ever given plain https:// addresses, and the
// panel closed while a check is under way.

#include "DialogTestSupport.h"

#include "../update/LocalHttpServer.h"

#include "core/settings/Constants.h"
#include "editor/EditorLayout.h"
#include "editor/MaskView.h"
#include "editor/dialogs/AppInfoComponent.h"

#include <atomic>
#include <cstdlib>

namespace
{
namespace Layout = EditorLayout::AppInfo;

// Ends in a slash: the update cases below expect the fallback address without it, while Learn More
// is expected to open it unchanged.
const juce::String SITE = "https://tonzik.example.org/";

// Puts a panel into a real MaskView inside a bare component standing for the editor. Message boxes
// end up in the inherited recorder `boxes` and browser calls in `opened`, so a test presses a
// button, runs the message loop and then compares both lists.
class AboutPanel : public DialogTest
{
protected:
    // Runs once, before the first test of the suite, and changes the environment of the whole
    // process.
    static void SetUpTestSuite()
    {
        // curl would send even 127.0.0.1 through a proxy named in the environment.
        for (const char* name : { "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" })
            unsetenv (name);
    }

    void SetUp() override
    {
        DialogTest::SetUp();
        editor.setSize (EditorLayout::Frame::WIDTH, EditorLayout::Frame::HEIGHT);
        // addChildComponent leaves the mask hidden, so its visibility later on comes from show().
        editor.addChildComponent (mask);
    }

    void TearDown() override
    {
        for (auto* child : mask.getChildren())
            delete child;
        DialogTest::TearDown();
    }

    // A panel in the editor's overlay, checking at that address; the browser is a recorder.
    AppInfoComponent& open (const juce::String& checkAddress, const juce::String& website = SITE)
    {
        // The raw pointer is taken before ownership moves into the mask, and the browser recorder
        // is in place before the panel is shown, so no click can reach a real browser.
        auto created = std::make_unique<AppInfoComponent> (checkAddress, website);
        panel = created.get();
        panel->openInBrowser = [this] (const juce::String& address) {
            opened.add (address);
            return true;
        };
        mask.show (std::move (created));
        return *panel;
    }

    // Presses "Check Update" and waits for the box that tells the outcome.
    void checkAndWaitForTheBox (size_t boxesBefore = 0)
    {
        // boxesBefore is how many boxes are already recorded; the wait ends when one more arrives.
        // A failed ASSERT leaves just this helper, not the calling test, so callers that index
        // into the boxes check the count again.
        click (panel->checkUpdateButton);
        ASSERT_TRUE (deliverUntil ([&] { return boxes.boxes.size() > boxesBefore; }, 20000));
    }

    // Members are destroyed in reverse order, so the mask goes before the editor and takes itself
    // out of its parent while that still exists.
    juce::Component editor;
    MaskView mask;
    // Turns null by itself when the panel is deleted, which is how the tests see that it has
    // closed. References returned by open() give no such sign.
    juce::Component::SafePointer<AppInfoComponent> panel;
    juce::StringArray opened;
};

LocalHttpServer::Reply replyWith (const juce::String& body)
{
    LocalHttpServer::Reply reply;
    reply.body = body;
    return reply;
}
} // namespace

TEST_F (AboutPanel, ShowsItsTextsAndControlsWhereTheLayoutPutsThem)
{
    auto& p = open ({});
    // Bounds are relative to the parent: these are the panel's place in the mask, while those in
    // the table below are measured from the panel's own corner.
    EXPECT_EQ (p.getBounds(), juce::Rectangle<int> (338, 160, 525, 300));

    const std::pair<juce::Component*, juce::Rectangle<int>> placed[] = {
        { &p.titleLabel, Layout::TITLE },
        { p.closeButton.get(), Layout::CLOSE_BUTTON },
        { p.logo.get(), Layout::LOGO },
        { &p.versionLabel, Layout::VERSION },
        { &p.checkUpdateButton, Layout::CHECK_UPDATE_BUTTON },
        { &p.aboutText, Layout::ABOUT_TEXT },
        { &p.helpCenterButton, Layout::HELP_CENTER_BUTTON },
        { &p.learnMoreButton, Layout::LEARN_MORE_BUTTON },
        { &p.noticeLabel, Layout::NOTICE },
        { &p.busyOverlay, p.getLocalBounds() },
    };
    for (const auto& [component, bounds] : placed)
    {
        ASSERT_NE (component, nullptr);
        EXPECT_EQ (component->getBounds(), bounds) << component->getName();
        EXPECT_TRUE (p.getLocalBounds().contains (component->getBounds()));
    }
    // The spinner is a child of the cover, not of the panel. The cover starts at the panel's
    // corner, so the layout's coordinates hold for both.
    EXPECT_EQ (p.spinner.getBounds(), Layout::SPINNER);
    EXPECT_EQ (p.spinner.getParentComponent(), &p.busyOverlay);

    EXPECT_EQ (p.titleLabel.getText(), "INFO");
    EXPECT_EQ (p.versionLabel.getText(), "Version :1.1.0");
    EXPECT_EQ (p.checkUpdateButton.getButtonText(), "Check Update");
    EXPECT_EQ (p.helpCenterButton.getButtonText(), "Help Center");
    EXPECT_EQ (p.learnMoreButton.getButtonText(), "Learn More");
    EXPECT_TRUE (p.aboutText.isReadOnly());
    EXPECT_EQ (p.aboutText.getText(), AppInfoComponent::ABOUT_TEXT);
    EXPECT_EQ (p.noticeLabel.getText(), AppInfoComponent::NOTICE_TEXT);
    EXPECT_FALSE (p.busyOverlay.isVisible());
}

TEST_F (AboutPanel, EachReplyEndsInItsOwnBox)
{
    using Icon = juce::MessageBoxIconType;
    // What the recorded message box must look like. The cases refer to the four constants below by
    // reference, so these have to outlive the table.
    struct Outcome
    {
        Icon icon;
        const char* title;
        const char* message;
        bool question; // OK and Cancel, waited for; otherwise one OK, not waited for
    };
    const Outcome upToDate { Icon::InfoIcon, "Info", "Your application is up to date.", false };
    const Outcome networkError { Icon::WarningIcon, "Error",
                                 "Network error. Please check the network connection and try again.", false };
    const Outcome askToDownload { Icon::QuestionIcon, "Update Available", "New updates available. Download now?",
                                  true };
    const Outcome nowhereToGo { Icon::InfoIcon, "Update Available", "New updates available.", false };

    const juce::String download = "https://dl.example.org/tonzik-1.2.tar.gz";
    const juce::String update = R"({"code":1,"data":{"download_url":")" + download + R"("}})";
    // A code of 1 with data false means up to date, and with a data object it means an update.
    // Code 0 or a body that is not JSON gives the network error. An update without an https
    // download address falls back to the website; with no website either, the box merely informs
    // and asks nothing.
    const struct
    {
        const char* what;
        juce::String body;
        juce::String website;
        bool answer;
        const Outcome& outcome;
        juce::String opened; // empty: the browser is not asked
    } cases[] = {
        { "up to date", R"({"code":1,"msg":"","data":false})", SITE, true, upToDate, {} },
        { "the service reports a failure", R"({"code":0,"msg":"no","data":false})", SITE, true, networkError, {} },
        { "no JSON", "<html>busy</html>", SITE, true, networkError, {} },
        { "an update, downloaded", update, SITE, true, askToDownload, download },
        { "an update, declined", update, SITE, false, askToDownload, {} },
        { "an update without address", R"({"code":1,"data":{"version_string":"1.2.0"}})", SITE, true, askToDownload,
          "https://tonzik.example.org" },
        { "an update with a plain http address", R"({"code":1,"data":{"download_url":"http://dl.example.org/x"}})",
          SITE, true, askToDownload, "https://tonzik.example.org" },
        { "an update with nowhere to go",
          R"({"code":1,"data":{"download_url":"file:///etc/passwd"}})",
          {},
          true,
          nowhereToGo,
          {} },
    };

    for (const auto& c : cases)
    {
        // A new server for every case keeps the request count at one. The handler holds a
        // reference to the case, which outlives the server.
        LocalHttpServer server ([&c] (const LocalHttpServer::Request&, int) { return replyWith (c.body); });
        open (server.url ("/Api/check_update"), c.website);
        // The recorders belong to the fixture and still hold the previous case's entries;
        // checkAndWaitForTheBox() with its default of 0 needs an empty list to wait properly.
        boxes.boxes.clear();
        boxes.answer = c.answer;
        opened.clear();

        checkAndWaitForTheBox();
        ASSERT_EQ (boxes.boxes.size(), 1u) << c.what;
        const auto& box = boxes.boxes[0];
        EXPECT_EQ (box.icon, c.outcome.icon) << c.what;
        EXPECT_EQ (box.title, c.outcome.title) << c.what;
        EXPECT_EQ (box.message, c.outcome.message) << c.what;
        EXPECT_EQ (box.okCancel, c.outcome.question) << c.what;
        EXPECT_EQ (box.blocking, c.outcome.question) << c.what;
        // An unasked browser must leave an empty list, which differs from a list holding one empty
        // string.
        EXPECT_EQ (opened, c.opened.isEmpty() ? juce::StringArray() : juce::StringArray (c.opened)) << c.what;

        // The panel stays open and usable.
        EXPECT_FALSE (panel->busyOverlay.isVisible()) << c.what;
        EXPECT_TRUE (mask.isVisible()) << c.what;
        ASSERT_EQ (server.requests().size(), 1u);
        EXPECT_EQ (server.requests()[0].method, "POST");
        // Deleting the component also takes it out of the mask, so the next case opens its panel
        // in an empty overlay, and the panel is gone before this case's server.
        delete panel.getComponent();
    }
}

TEST_F (AboutPanel, TheBusyCoverLiesOverThePanelUntilTheAnswerArrivesAndACheckCanRunAgain)
{
    // Holds the server's answer back until the test sets it, so the busy state lasts as long as
    // the checks need. Declared before the server because the handler reads it.
    std::atomic<bool> release { false };
    LocalHttpServer server ([&release] (const LocalHttpServer::Request&, int) {
        while (! release.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        return replyWith (R"({"code":1,"data":false})");
    });
    auto& p = open (server.url ("/Api/check_update"));

    click (p.checkUpdateButton);
    // Once the server has the request, the check is certainly under way, and what follows does not
    // depend on timing.
    ASSERT_TRUE (server.waitForRequests (1, 10000));
    deliverMessages();
    EXPECT_TRUE (p.busyOverlay.isVisible());
    EXPECT_TRUE (p.spinner.isVisible());
    // The middle of the 525 by 300 panel in whole pixels: 525 / 2 gives 262 and 300 / 2 gives 150.
    EXPECT_EQ (p.spinner.getBounds().getCentre(), juce::Point<int> (262, 150));
    // Every control of the panel lies under the cover.
    for (auto* control : std::initializer_list<juce::Component*> { p.closeButton.get(), &p.checkUpdateButton,
                                                                   &p.helpCenterButton, &p.learnMoreButton })
    {
        // getComponentAt returns the topmost component at the point, which may be the spinner
        // inside the cover, so a child of the cover counts as well.
        auto* hit = p.getComponentAt (control->getBounds().getCentre());
        EXPECT_TRUE (hit == &p.busyOverlay || p.busyOverlay.isParentOf (hit)) << control->getName();
    }
    EXPECT_TRUE (boxes.boxes.empty());

    // The spinner turns: a later picture differs.
    const auto first = paintComponent (p.spinner);
    // Compares a new picture with the first one and stops at the first differing pixel. It is
    // polled while the message loop runs.
    const auto turned = [&] {
        const auto later = paintComponent (p.spinner);
        for (int y = 0; y < first.getHeight(); ++y)
            for (int x = 0; x < first.getWidth(); ++x)
                if (first.getPixelAt (x, y) != later.getPixelAt (x, y))
                    return true;
        return false;
    };
    EXPECT_TRUE (deliverUntil (turned));

    // Return still reaches the focused "Check Update" under the cover: it neither waits for the check under way
    // (the window would freeze until the server answers) nor starts another.
    juce::Component& focused = p.checkUpdateButton;
    // A result of true says the button itself consumed the key, so the checks below concern a
    // press that was really handled.
    EXPECT_TRUE (focused.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    deliverMessages();
    EXPECT_TRUE (p.busyOverlay.isVisible());
    EXPECT_TRUE (boxes.boxes.empty());
    EXPECT_EQ (server.requests().size(), 1u);

    // Stays true from here on, so the second check further down is answered without being held
    // back.
    release = true;
    ASSERT_TRUE (deliverUntil ([&] { return ! boxes.boxes.empty(); }, 20000));
    EXPECT_FALSE (p.busyOverlay.isVisible());
    EXPECT_EQ (boxes.boxes[0].message, "Your application is up to date.");
    // Another round of messages gives a second box, such as one caused by the Return press, the
    // chance to show up before the counts are compared.
    deliverMessages();
    EXPECT_EQ (boxes.boxes.size(), 1u) << "one check, one answer";
    EXPECT_EQ (server.requests().size(), 1u);

    checkAndWaitForTheBox (1);
    EXPECT_EQ (server.requests().size(), 2u);
    EXPECT_EQ (boxes.boxes.size(), 2u);
}

TEST_F (AboutPanel, ClosingWithTheEditorWhileACheckRunsEndsItAndNothingArrivesLater)
{
    LocalHttpServer server ([] (const LocalHttpServer::Request&, int) {
        LocalHttpServer::Reply reply;
        reply.hang = true;
        return reply;
    });
    auto& p = open (server.url ("/Api/check_update"));
    click (p.checkUpdateButton);
    // Without this wait the panel could be deleted before the request went out, and the test would
    // not cover a check in progress.
    ASSERT_TRUE (server.waitForRequests (1, 10000));

    // The editor goes with the panel in its overlay.
    for (auto* child : mask.getChildren())
        delete child;
    EXPECT_EQ (panel, nullptr);
    // Anything the check had posted before the panel went is handled now; a box appearing here
    // would come from a panel that no longer exists.
    deliverMessages();
    EXPECT_TRUE (boxes.boxes.empty());
}

TEST_F (AboutPanel, TheWebButtonsOpenOnlyAConfiguredSiteAndCloseDismissesTheOverlay)
{
    // The default build names neither a site nor a service: nothing to open, nothing to ask, and the buttons
    // show it. Rather than gold with white text, they fade into the panel: their body stands out little from
    // the panel, and their text little from the body, where an enabled button's label is crisp.
    const juce::Rectangle<int> buttons[] = { Layout::CHECK_UPDATE_BUTTON, Layout::HELP_CENTER_BUTTON,
                                             Layout::LEARN_MORE_BUTTON };
    const juce::Colour panelColour (0xff2e3238);
    // Samples a point 6 pixels in and 4 down from the button's top left corner, taken as its body
    // colour without the label.
    auto bodyIn = [] (const juce::Image& picture, juce::Rectangle<int> button) {
        return picture.getPixelAt (button.getX() + 6, button.getY() + 4);
    };
    auto& withoutEither = open ({}, {});
    EXPECT_FALSE (withoutEither.checkUpdateButton.isEnabled());
    EXPECT_FALSE (withoutEither.helpCenterButton.isEnabled());
    EXPECT_FALSE (withoutEither.learnMoreButton.isEnabled());
    auto picture = paintComponent (withoutEither);
    for (const auto button : buttons)
    {
        const auto body = bodyIn (picture, button);
        EXPECT_FALSE (colourNear (body, 0xffe19f11, 40)) << button.toString();
        // The enabled gold 0xffe19f11 has a contrast of about 5.6 against this panel colour, so a
        // button still drawn in gold fails the limit of 2.
        EXPECT_LT (contrastOf (body, panelColour), 2.0) << button.toString();
        // The area is reduced by 2 pixels on each side to keep the button's edge out of the
        // search. If no pixel differs from the body, mostContrasting returns the body itself and
        // the contrast is 1.
        EXPECT_LT (contrastOf (mostContrasting (picture, button.reduced (2), body), body), 2.5) << button.toString();
    }
    delete panel.getComponent();

    // A service without a site: the update check and the web buttons depend on separate addresses.
    // The check is not clicked, so nothing is sent to this one.
    auto& withService = open ("https://updates.example.org/Api/check_update", {});
    EXPECT_TRUE (withService.checkUpdateButton.isEnabled());
    EXPECT_FALSE (withService.learnMoreButton.isEnabled());
    picture = paintComponent (withService);
    const auto enabledBody = bodyIn (picture, buttons[0]);
    EXPECT_TRUE (colourNear (enabledBody, 0xffe19f11, 8));
    // The label is compared with white directly, since white on this gold has a contrast of only
    // about 2.3, which the limit used for faded labels would also accept.
    EXPECT_TRUE (colourNear (mostContrasting (picture, buttons[0].reduced (2), enabledBody), 0xffffffff, 8));
    delete panel.getComponent();

    auto& p = open ({}, SITE);
    ASSERT_TRUE (p.helpCenterButton.isEnabled());
    click (p.helpCenterButton);
    click (p.learnMoreButton);
    // In the order of the clicks: Help Center appends its page to the site, and Learn More opens
    // the site as given.
    EXPECT_EQ (opened,
               juce::StringArray ("https://tonzik.example.org/SupportList.php?c_id=21", "https://tonzik.example.org/"));

    click (*p.closeButton);
    // The click has destroyed the panel, so `p` must not be used from here on; the null
    // SafePointer and the empty, hidden mask are what can still be checked.
    EXPECT_EQ (panel, nullptr);
    EXPECT_FALSE (mask.isVisible());
    EXPECT_EQ (mask.getNumChildComponents(), 0);
}
