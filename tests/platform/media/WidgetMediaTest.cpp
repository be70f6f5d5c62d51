// The media stand-ins: the video player's events come in later frames, the skeletal figure
// completes and queues animations on host time, particle systems report their stop.
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/Log.h"
#include "platform/media/Particles.h"
#include "platform/media/SkeletonFigure.h"
#include "platform/media/VideoPlayer.h"
#include "support/HostFixture.h"

namespace QXGame::Platform {
namespace {

using Testing::EventLog;

class VideoPlayerTest : public Testing::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // The fields are length in seconds, width and height, then optionally the frames needed to
        // prepare, whether preparing fails, and the second at which playback fails.
        VideoClipCatalog::Register("LaunchVideo.mp4", {30.0, 1080, 1920});
        VideoClipCatalog::Register("/data/Video/Room1.mp4", {1.0, 720, 1280});
        VideoClipCatalog::Register("/data/Video/Slow.mp4", {1.0, 720, 1280, 3});
        VideoClipCatalog::Register("/data/Video/Broken.mp4", {1.0, 720, 1280, 1, true});
        node = GetScene().Create("Video").Get();
        player = node->AddComponent<VideoPlayer>();
        player->prepareCompleted.AddListener([this](VideoPlayer&) { log.Add("prepared"); });
        player->started.AddListener([this](VideoPlayer&) { log.Add("started"); });
        // The word records the state seen from inside the callback. A clip that does not loop
        // still reports itself as playing there and has stopped by the time the step returns.
        player->loopPointReached.AddListener([this](VideoPlayer& p) {
            log.Add(p.IsPlaying() ? "end(playing)" : "end");
        });
        player->errorReceived.AddListener([this](VideoPlayer&, const std::string& e) { log.Add("error: " + e); });
    }
    void TearDown() override {
        // The catalog is reached through static calls and outlives the fixture, so it is emptied
        // to keep clips from leaking into the next test.
        VideoClipCatalog::Clear();
        HostFixture::TearDown();
    }
    void Step(float dt) { GetHost().Step(dt); }
    GameObject* node = nullptr;
    VideoPlayer* player = nullptr;
    EventLog log;
};

TEST_F(VideoPlayerTest, PrepareStartAndEndEachComeInALaterFrame) {
    player->SetUrl("/data/Video/Room1.mp4");
    player->Prepare();
    EXPECT_TRUE(player->IsPreparing());
    EXPECT_TRUE(log.events.empty());
    Step(0.25f);
    EXPECT_EQ(log.Joined(), "prepared");
    EXPECT_TRUE(player->IsPrepared());
    EXPECT_EQ(player->Width(), 720);
    EXPECT_DOUBLE_EQ(player->Length(), 1.0);
    player->Play();
    EXPECT_EQ(log.Joined(), "prepared") << "not inside the call";
    Step(0.25f);
    EXPECT_EQ(log.Joined(), "prepared started");
    EXPECT_DOUBLE_EQ(player->Time(), 0.0) << "time counts from the frame it started";
    // Three quarter-second steps reach 0.75 of the 1 s clip and the fourth reaches its end. A
    // quarter is exact in binary, so the sums compare without drift.
    for (int i = 0; i < 3; ++i) Step(0.25f);
    EXPECT_DOUBLE_EQ(player->Time(), 0.75);
    EXPECT_EQ(log.Joined(), "prepared started");
    Step(0.25f);
    EXPECT_EQ(log.Joined(), "prepared started end(playing)");
    EXPECT_FALSE(player->IsPlaying()) << "a clip that does not loop stops at its end";

    // Played again from its end, it starts over.
    log.Clear();
    player->isLooping = true;
    player->Play();
    Step(0.25f);
    EXPECT_EQ(log.Joined(), "started");
    EXPECT_DOUBLE_EQ(player->Time(), 0.0);
    // Eight steps of 0.25 s make 2 s, which is two full passes of the 1 s clip and so two end
    // events.
    for (int i = 0; i < 8; ++i) Step(0.25f);
    EXPECT_EQ(log.Joined(), "started end(playing) end(playing)");
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(VideoPlayerTest, AClipFailsWhilePlayingAtItsFailSecondOrWhenAnErrorIsInjected) {
    // Playback starts at 0 in the first step, stands at 0.25 after the second and meets the fail
    // second 0.5 in the third. Looping does not rescue it.
    VideoClipCatalog::Register("/data/Video/Fails.mp4", {2.0, 720, 1280, 1, false, 0.5});
    player->SetUrl("/data/Video/Fails.mp4");
    player->isLooping = true;
    player->Play();
    Step(0.25f);  // prepared, and started in the same update
    Step(0.25f);
    EXPECT_EQ(log.Joined(), "prepared started");
    EXPECT_DOUBLE_EQ(player->Time(), 0.25);
    Step(0.25f);
    EXPECT_EQ(log.Joined(), "prepared started error: The video '/data/Video/Fails.mp4' failed while playing.");
    EXPECT_FALSE(player->IsPlaying());
    // The failure also drops the prepared state, so the next Play has to prepare again before it
    // can start.
    EXPECT_FALSE(player->IsPrepared());

    log.Clear();
    player->SetUrl("/data/Video/Room1.mp4");
    player->Play();
    Step(0.25f);
    player->InjectError("decoder lost");
    EXPECT_EQ(log.Joined(), "prepared started") << "not inside the call";
    Step(0.25f);
    EXPECT_EQ(log.Joined(), "prepared started error: decoder lost");
    EXPECT_FALSE(player->IsPlaying());
    Step(0.25f);
    EXPECT_EQ(log.Joined(), "prepared started error: decoder lost") << "reported once";
}

TEST_F(VideoPlayerTest, PlayPreparesFirstAndListenersCallsAlsoAnswerLater) {
    player->SetUrl("/data/Video/Slow.mp4");
    player->Play();
    Step(0.1f);
    Step(0.1f);
    EXPECT_TRUE(log.events.empty()) << "this clip takes three frames to prepare";
    Step(0.1f);
    // A Play that is already waiting starts in the same update that finishes preparing. The case
    // below differs because its Play comes from inside the prepared event.
    EXPECT_EQ(log.Joined(), "prepared started");

    // A listener that plays the next clip the moment one is prepared gets its start a frame later.
    log.Clear();
    player->Stop();
    player->SetUrl("LaunchVideo.mp4");
    // This listener is added next to the one from the setup, so the event is still logged as well.
    player->prepareCompleted.AddListener([](VideoPlayer& p) { p.Play(); });
    player->Prepare();
    Step(0.1f);
    EXPECT_EQ(log.Joined(), "prepared");
    Step(0.1f);
    EXPECT_EQ(log.Joined(), "prepared started");
    // The skip button's jump: straight to 22 s of 30.
    player->SetTime(22.0);
    // From 22 s, 79 steps of 0.1 s reach 29.9 s; the next one reaches the 30 s end.
    for (int i = 0; i < 79; ++i) Step(0.1f);
    EXPECT_EQ(log.Joined(), "prepared started");
    Step(0.1f);
    EXPECT_EQ(log.Joined(), "prepared started end(playing)");
}

TEST_F(VideoPlayerTest, UnknownOrBrokenClipsReportAnErrorAndDoNotStart) {
    for (const char* url : {"/data/Video/Missing.mp4", "/data/Video/Broken.mp4", ""}) {
        SCOPED_TRACE(url);
        log.Clear();
        player->SetUrl(url);
        player->Play();
        EXPECT_TRUE(log.events.empty());
        Step(0.1f);
        // The second step shows that the error is not repeated: the log must still hold a single
        // entry.
        Step(0.1f);
        ASSERT_EQ(log.events.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(log.events[0].rfind("error: ", 0), 0u);
        EXPECT_FALSE(player->IsPrepared());
        EXPECT_FALSE(player->IsPlaying());
    }
    // A clip registered by file name stands for that file in any folder.
    EXPECT_NE(VideoClipCatalog::Find("/sdcard/streaming/Video/LaunchVideo.mp4"), nullptr);
}

TEST_F(VideoPlayerTest, AHiddenPlayerWaits) {
    player->SetUrl("/data/Video/Room1.mp4");
    player->Play();
    // The node is hidden before any frame has run, so the pending preparation must hold still and
    // then go on when the node is shown again.
    node->SetActive(false);
    Step(0.5f);
    EXPECT_TRUE(log.events.empty());
    node->SetActive(true);
    Step(0.5f);
    EXPECT_EQ(log.Joined(), "prepared started");
}

// Supplies a figure whose Idle lasts 2 s and whose Touch lasts 1 s; the step lengths in the tests
// are chosen against those two numbers. The listeners sit on the figure, so they hear the entries
// of every animation it plays.
class SkeletonFigureTest : public Testing::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        std::string error;
        data = SkeletonData::Parse(R"({"animations": {"Idle": 2.0, "Touch": 1.0}, "width": 420, "height": 860})",
                                   "Anchor_Likability01", &error);
        ASSERT_NE(data, nullptr) << error;
        figure = GetScene().Create("Figure")->AddComponent<SkeletonFigure>();
        figure->SetSkeletonData(data);
        figure->onStart.AddListener([this](SkeletonTrackEntry& e) { log.Add(e.Animation() + " start"); });
        figure->onComplete.AddListener([this](SkeletonTrackEntry& e) { log.Add(e.Animation() + " complete"); });
        figure->onEnd.AddListener([this](SkeletonTrackEntry& e) { log.Add(e.Animation() + " end"); });
    }
    void Step(float dt) { GetHost().Step(dt); }
    std::shared_ptr<SkeletonData> data;
    SkeletonFigure* figure = nullptr;
    EventLog log;
};

TEST_F(SkeletonFigureTest, ATouchCompletesThenTheQueuedIdleLoops) {
    figure->SetAnimation(0, "Idle", true);
    // Setting an animation raises its start event at once, so the start of Idle is removed before
    // the measured part.
    log.Clear();
    bool canTouch = false;
    auto touch = figure->SetAnimation(0, "Touch", false);
    ASSERT_NE(touch, nullptr);
    // This listener belongs to the one entry and not to the figure, so a later completion of Idle
    // cannot set the flag.
    touch->complete.AddListener([&](SkeletonTrackEntry&) { canTouch = true; });
    // With a delay of zero the queued entry waits for the one before it to complete: Touch runs
    // its full second and Idle starts in the same step.
    figure->AddAnimation(0, "Idle", true, 0.0f);
    EXPECT_EQ(log.Joined(), "Idle end Touch start");
    log.Clear();
    Step(0.5f);
    EXPECT_TRUE(log.events.empty());
    EXPECT_FALSE(canTouch);
    Step(0.5f);
    EXPECT_TRUE(canTouch);
    EXPECT_EQ(log.Joined(), "Touch complete Touch end Idle start");
    EXPECT_TRUE(touch->IsEnded());
    log.Clear();
    Step(2.0f);
    EXPECT_EQ(log.Joined(), "Idle complete");
    Step(2.0f);
    EXPECT_EQ(log.Joined(), "Idle complete Idle complete") << "a looping entry completes every loop";
    EXPECT_EQ(figure->GetCurrent(0)->CompletedLoops(), 2);
}

TEST_F(SkeletonFigureTest, OneBigFrameStillRunsEveryStepAndTheRestCarriesOver) {
    figure->SetAnimation(0, "Touch", false);
    figure->AddAnimation(0, "Idle", true, 0.0f);
    log.Clear();
    Step(1.5f);
    EXPECT_EQ(log.Joined(), "Touch complete Touch end Idle start");
    EXPECT_FLOAT_EQ(figure->GetCurrent(0)->TrackTime(), 0.5f) << "1.5 s less the 1 s of the touch";

    // A positive delay counts from the start of the entry before: it may cut that one short.
    figure->SetAnimation(0, "Touch", false);
    // Idle is due 0.25 s after Touch starts, so the 0.5 s step cuts Touch off with an end but no
    // complete, and the remaining 0.25 s goes to Idle.
    figure->AddAnimation(0, "Idle", true, 0.25f);
    log.Clear();
    Step(0.5f);
    EXPECT_EQ(log.Joined(), "Touch end Idle start");
    EXPECT_FLOAT_EQ(figure->GetCurrent(0)->TrackTime(), 0.25f);

    // Replacing the track ends the current entry and drops the queue.
    auto queued = figure->AddAnimation(0, "Touch", false, 0.0f);
    log.Clear();
    figure->SetAnimation(0, "Touch", false);
    EXPECT_EQ(log.Joined(), "Idle end Touch start");
    // The dropped entry never started. It counts as ended, yet the log above shows no end event
    // for it.
    EXPECT_TRUE(queued->IsEnded());
    figure->ClearTracks();
    EXPECT_EQ(log.events.back(), "Touch end");
    EXPECT_EQ(figure->GetCurrent(0), nullptr);
}

TEST_F(SkeletonFigureTest, FigureTimeFollowsTheHostAndBadInputIsRefused) {
    figure->SetAnimation(0, "Touch", false);
    log.Clear();
    GetTime().timeScale = 0.0f;
    // Two seconds would outlast the 1 s Touch if the time scale were ignored.
    Step(2.0f);
    EXPECT_TRUE(log.events.empty()) << "game time stopped";
    figure->unscaledTime = true;
    Step(1.0f);
    // No end event follows, because nothing is queued to take the place of the finished entry.
    EXPECT_EQ(log.Joined(), "Touch complete");

    ScopedLogCapture lines;
    EXPECT_EQ(figure->SetAnimation(0, "Dance", true), nullptr);
    EXPECT_TRUE(lines.Contains(LogLevel::Error, "Animation not found: Dance"));
    std::string error;
    EXPECT_EQ(SkeletonData::Parse("not json", "x", &error), nullptr);
    EXPECT_EQ(SkeletonData::Parse(R"({"animations": {"Idle": -1}})", "x", &error), nullptr);
    // A negative duration is refused, and the message must name the animation that carries it.
    EXPECT_NE(error.find("Idle"), std::string::npos);
    EXPECT_EQ(data->size, (Vec2{420, 860}));
}

TEST(ParticlesTest, AStopIsReportedInALaterFrame) {
    Host host(Testing::TestHostOptions());
    auto* ps = host.Scene().Create("Burst")->AddComponent<ParticleSystem>();
    // Two steps of 0.25 s use up this duration. Unlike the video, the frame in which the system
    // starts already counts toward its time.
    ps->duration = 0.5f;
    int stops = 0;
    ps->stopped.AddListener([&](ParticleSystem&) { ++stops; });
    host.Step(0.25f);
    EXPECT_TRUE(ps->IsPlaying()) << "plays by itself at its first update";
    host.Step(0.25f);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(ps->IsPlaying());

    ps->Play();
    ps->Stop();
    EXPECT_EQ(stops, 1) << "not inside the call";
    host.Step(0.1f);
    EXPECT_EQ(stops, 2);

    ps->loop = true;
    ps->Play();
    // Ten steps cover 2.5 s, five times the duration, and a looping system reports no stop at all.
    // The play count rises for the automatic start and the two Play calls, not for each loop.
    for (int i = 0; i < 10; ++i) host.Step(0.25f);
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(ps->PlayCount(), 3);
}

}  // namespace
}  // namespace QXGame::Platform
