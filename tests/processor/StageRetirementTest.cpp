// What the processor replaces goes through StageRetirement: off the message thread (a preset that MIDI recalls on
// the audio thread) the old object must outlive the replacement until the message thread deletes it, since the
// editor may still hold it there; and a spare effect made for one device rate is never handed to a state at another.

#include "ProcessorHarness.h"

#include "core/processor/StageRetirement.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
[[maybe_unused]] auto* const juceEnvironment = ::testing::AddGlobalTestEnvironment (new JuceEnvironment);

// Tells where it was deleted.
struct Tracked
{
    explicit Tracked (std::atomic<int>& where) : deletedOn (where) {}
    ~Tracked() { deletedOn = juce::MessageManager::existsAndIsCurrentThread() ? 1 : 2; }
    std::atomic<int>& deletedOn; // 0: alive, 1: on the message thread, 2: elsewhere
};

// The processor's update, standing in: counts the requests for message-thread work.
struct UpdateStandIn : juce::AsyncUpdater
{
    void handleAsyncUpdate() override { ++handled; }
    int handled = 0;
};
} // namespace

TEST (StageRetirement, WhatIsRetiredOffTheMessageThreadWaitsForItAndWhatIsRetiredOnItGoesAtOnce)
{
    UpdateStandIn update;
    StageRetirement retirement (update);

    std::atomic<int> offThread { 0 };
    std::thread ([&] { retirement.retire (std::make_unique<Tracked> (offThread)); }).join();
    EXPECT_EQ (offThread.load(), 0) << "deleted off the message thread";
    EXPECT_TRUE (testloop::runUntil ([&] { return update.handled > 0; })) << "the message thread was not asked";
    retirement.deleteRetired();
    EXPECT_EQ (offThread.load(), 1);

    std::atomic<int> onThread { 0 };
    retirement.retire (std::make_unique<Tracked> (onThread));
    EXPECT_EQ (onThread.load(), 1);

    // A slot's previous object goes the same way.
    std::atomic<int> first { 0 }, second { 0 };
    AtomicOwner<Tracked> slot;
    retirement.install (slot, std::make_unique<Tracked> (first));
    std::thread ([&] { retirement.install (slot, std::make_unique<Tracked> (second)); }).join();
    EXPECT_EQ (first.load(), 0);
    ASSERT_NE (slot.get(), nullptr);
    EXPECT_EQ (&slot->deletedOn, &second);
    retirement.deleteRetired();
    EXPECT_EQ (first.load(), 1);
}

TEST (StageRetirement, SpareEffectsAreHandedOutOnlyAtTheRateTheyWereMadeFor)
{
    UpdateStandIn update;
    StageRetirement retirement (update);
    retirement.makeSpareEffects (0.0f, 3); // no device yet: nothing to make them for
    EXPECT_FALSE (retirement.hasSpareEffects());

    retirement.makeSpareEffects (48000.0f, 3);
    ASSERT_TRUE (retirement.hasSpareEffects());
    EXPECT_EQ (retirement.takeSpareDelay (44100.0f), nullptr);
    auto reverb = retirement.takeSpareReverb (48000.0f);
    ASSERT_NE (reverb, nullptr);
    EXPECT_EQ (reverb->getSamplerate(), 48000.0f);
    EXPECT_FALSE (retirement.hasSpareEffects()); // the stale delay went too

    // Off the message thread, finding none asks the message thread for new ones.
    const int before = update.handled;
    std::thread ([&] { EXPECT_EQ (retirement.takeSpareDelay (48000.0f), nullptr); }).join();
    EXPECT_TRUE (testloop::runUntil ([&] { return update.handled > before; }));

    retirement.makeSpareEffects (48000.0f, 3);
    retirement.dropSpareEffects();
    EXPECT_FALSE (retirement.hasSpareEffects());
}
