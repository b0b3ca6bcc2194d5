// The one way to every message box: what reaches the presenter, the answers that come back, and a question
// whose owner has gone by the time it is answered.

#include "DialogTestSupport.h"

namespace
{
using MessageBoxSeam = DialogTest;
} // namespace

// The four calls cover each combination that occurs: plain and blocking messages, then a blocking
// question answered both ways.
TEST_F (MessageBoxSeam, BoxesReachThePresenterAndAnswersComeBack)
{
    using Icon = juce::MessageBoxIconType;
    MessageBoxes::showMessage (Icon::InfoIcon, "Info", "one");
    MessageBoxes::showMessageBlocking (Icon::WarningIcon, "", "two");
    // Set before the call, because a blocking question hands its answer back as its return value.
    // Trying false and then true shows that the result follows the answer and is not fixed.
    boxes.answer = false;
    EXPECT_FALSE (MessageBoxes::askBlocking (Icon::QuestionIcon, "Warning", "three?"));
    boxes.answer = true;
    EXPECT_TRUE (MessageBoxes::askBlocking (Icon::QuestionIcon, "Warning", "four?"));

    // In call order. Only questions have okCancel set, and only the two blocking functions set
    // blocking, so "one" is false in both and "three?" is true in both.
    const struct
    {
        Icon icon;
        const char* title;
        const char* message;
        bool okCancel, blocking;
    } expected[] = {
        { Icon::InfoIcon, "Info", "one", false, false },
        { Icon::WarningIcon, "", "two", false, true },
        { Icon::QuestionIcon, "Warning", "three?", true, true },
        { Icon::QuestionIcon, "Warning", "four?", true, true },
    };
    // Must stop the test on a mismatch: the loop runs over the recorded boxes and would index past
    // the end of the expected array if there were more of them.
    ASSERT_EQ (boxes.boxes.size(), std::size (expected));
    for (size_t i = 0; i < boxes.boxes.size(); ++i)
    {
        EXPECT_EQ (boxes.boxes[i].icon, expected[i].icon) << i;
        EXPECT_EQ (boxes.boxes[i].title, expected[i].title) << i;
        EXPECT_EQ (boxes.boxes[i].message, expected[i].message) << i;
        EXPECT_EQ (boxes.boxes[i].okCancel, expected[i].okCancel) << i;
        EXPECT_EQ (boxes.boxes[i].blocking, expected[i].blocking) << i;
    }
}

TEST_F (MessageBoxSeam, AQuestionIsNotAnsweredToAnOwnerThatHasGone)
{
    // Questions wait here until the test answers them.
    std::vector<std::function<void (bool)>> pending;
    MessageBoxes::setPresenter (
        [&pending] (const MessageBoxes::Box&, std::function<void (bool)> closed) { pending.push_back (closed); });

    // Pairs of question number and answer, so the final comparison shows which callbacks ran, in
    // what order and with what value.
    std::vector<std::pair<int, bool>> answers;
    auto staying = std::make_unique<juce::Component>();
    auto going = std::make_unique<juce::Component>();
    MessageBoxes::ask (juce::MessageBoxIconType::QuestionIcon, "Warning", "Sure?", staying.get(), [&answers] (bool ok) {
        answers.push_back ({ 1, ok });
    });
    MessageBoxes::ask (juce::MessageBoxIconType::QuestionIcon, "Warning", "Sure?", going.get(), [&answers] (bool ok) {
        answers.push_back ({ 2, ok });
    });
    // With no owner given there is nothing that can go away, so this answer must always be
    // delivered.
    MessageBoxes::ask (juce::MessageBoxIconType::QuestionIcon, "Warning", "Sure?", nullptr, [&answers] (bool ok) {
        answers.push_back ({ 3, ok });
    });
    EXPECT_TRUE (answers.empty()) << "nothing is answered before the user answers";

    // The second question's owner goes while its question is still open. Its callback is called
    // below all the same, but must add nothing to the answers.
    going.reset();
    ASSERT_EQ (pending.size(), 3u);
    pending[0](true);
    pending[1](true);
    pending[2](false);
    EXPECT_EQ (answers, (std::vector<std::pair<int, bool>> { { 1, true }, { 3, false } }));
}
