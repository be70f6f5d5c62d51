// The cached video player over the video stand-in, in virtual time: clips follow one another
// without a gap, each loops until released, the next is prepared while one plays, failures are
// reported to the caller, and textures are let go.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "anchors_live/live/video/MultipleCacheVideoPlayer.h"
#include "platform/kernel/Host.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/RawImage.h"
#include "support/HostFixture.h"

namespace QXGame::Testing {
namespace {

using Platform::VideoClipCatalog;
using Platform::VideoClipInfo;

// Exercises a pooled player that plays a list of clips on one RawImage, checking the order of its
// start, end and error callbacks and the state of its pool. SetUp registers clips with known
// lengths, preparation times and failures, then builds the picture and the player on separate
// scene objects. A test calls InitData to make the pool, then Play, which turns the callbacks into
// short entries in the shared log. It steps the host's clock, releases clips with
// SetCurrentVideoPlayerNotLoop and compares TakeLog with the expected entries.
class MultipleCacheVideoPlayerTest : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        VideoClipCatalog::Register("/Video/Live/A.mp4", VideoClipInfo{1.0, 720, 1280});
        // B's size differs from A's so that the switch brings in a texture of another size, yet
        // both are 9:16.
        VideoClipCatalog::Register("/Video/Live/B.mp4", VideoClipInfo{1.0, 1080, 1920});
        VideoClipCatalog::Register("/Video/Live/C.mp4", VideoClipInfo{1.0, 720, 1280});
        // Ready only after 3 s of frames.
        VideoClipCatalog::Register("/Video/Live/Slow.mp4", VideoClipInfo{1.0, 720, 1280, Frames(3.0)});
        // The fourth value is the preparation in frames, 1 here against three seconds' worth for
        // Slow. The flag after it makes opening fail, and the last value of the next clip makes it
        // fail half-way through its one second.
        VideoClipCatalog::Register("/Video/Live/Broken.mp4", VideoClipInfo{1.0, 720, 1280, 1, true});
        VideoClipCatalog::Register("/Video/Live/FailsAtHalf.mp4", VideoClipInfo{1.0, 720, 1280, 1, false, 0.5});
        node = GetScene().Create("Live").Get();
        image = GetScene().Create("Picture").Get()->AddComponent<Platform::RawImage>();
        player = node->AddComponent<MultipleCacheVideoPlayer>();
        player->RawImage = Platform::ComponentRef<Platform::RawImage>(image);
    }
    void TearDown() override {
        GetScene().Destroy(node->Ref());
        GetScene().Destroy(image->gameObject()->Ref());
        // The frame lets the destruction go through while the clips are still registered and the
        // host is still up. The catalog is static, so clips left in it would carry over into later
        // tests.
        StepFrames(1);
        VideoClipCatalog::Clear();
        HostFixture::TearDown();
    }
    // Rounds to the nearest whole step: with a step of 0.02 s, 3.0 s gives 150.5, cut to 150. It
    // reads the host's clock, so the base SetUp has to run first.
    int32_t Frames(double seconds) {
        return static_cast<int32_t>(seconds / GetHost().Time().fixedDeltaTime + 0.5);
    }
    int64_t Frame() { return GetHost().Time().frameCount; }
    // The callbacks capture the fixture and write to its log, so they must not fire once it is
    // gone; TearDown destroys the player's node before that.
    void Play(std::vector<std::string> clips) {
        player->PlayVideo(
            std::move(clips), [this](int32_t i) { log.push_back("start " + std::to_string(i)); },
            [this](int32_t i) {
                log.push_back("end " + std::to_string(i));
                endFrame = Frame();
            },
            [this](int32_t i, const std::string& message) {
                log.push_back("error " + std::to_string(i));
                lastError = message;
            });
    }
    // The player holding that clip, or nullptr.
    Platform::VideoPlayer* Holding(const std::string& url) const {
        for (const auto& d : player->Pool())
            if (d->VideoPlayer->Url() == url) return d->VideoPlayer.Get();
        return nullptr;
    }
    // Empties the log as it returns it, so the next check sees just what happened since this one.
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

    // The scene owns these objects; the pointers are valid until TearDown destroys the node and
    // the picture.
    Platform::GameObject* node = nullptr;
    Platform::RawImage* image = nullptr;
    MultipleCacheVideoPlayer* player = nullptr;
    std::vector<std::string> log;
    std::string lastError;
    // Frame of the latest end callback, with -1 for none yet. Set it back to -1 before waiting for
    // another end, or the wait is satisfied at once by the previous one.
    int64_t endFrame = -1;
};

using Log = std::vector<std::string>;

TEST_F(MultipleCacheVideoPlayerTest, ThePoolHasOneMorePlayerThanAskedAndANewPoolReplacesTheOld) {
    player->InitData(1);
    ASSERT_EQ(player->Pool().size(), 2u);
    EXPECT_EQ(player->Pool()[0]->ID, 1);
    EXPECT_EQ(player->Pool()[1]->ID, 2);
    EXPECT_TRUE(player->Pool()[0]->CanUsed);
    EXPECT_FALSE(player->Pool()[0]->CanPlay);
    // A negative count is treated as zero, and the one extra player still comes: 0 + 1 = 1.
    player->InitData(-3);
    ASSERT_EQ(player->Pool().size(), 1u);
    EXPECT_EQ(player->Pool()[0]->ID, 1);
    // The old players are components on the node, and are counted after a frame so that their
    // removal has taken effect.
    StepFrames(1);
    EXPECT_EQ(node->GetComponents<Platform::VideoPlayer>().size(), 1u) << "the old pool's players went";

    // Without a pool nothing plays.
    MultipleCacheVideoPlayer* bare = GetScene().Create("Bare").Get()->AddComponent<MultipleCacheVideoPlayer>();
    bare->PlayVideo({"/Video/Live/A.mp4"}, [this](int32_t) { log.push_back("start"); }, {});
    StepSeconds(1.0);
    EXPECT_TRUE(log.empty());
    GetScene().Destroy(bare->gameObject()->Ref());
}

TEST_F(MultipleCacheVideoPlayerTest, ClipsLoopUntilReleasedAndTheNextStartsInTheFrameTheLastEnds) {
    player->InitData(1);
    Play({"/Video/Live/A.mp4", "/Video/Live/B.mp4", "/Video/Live/C.mp4"});
    EXPECT_FALSE(image->Enabled()) << "hidden until a clip has started";
    StepFrames(3);
    EXPECT_EQ(TakeLog(), (Log{"start 0"}));
    EXPECT_TRUE(image->Enabled());
    Platform::VideoPlayer* a = Holding("/Video/Live/A.mp4");
    Platform::VideoPlayer* b = Holding("/Video/Live/B.mp4");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr) << "the next clip prepares while the first plays";
    EXPECT_NE(a, b);
    ASSERT_NE(image->texture, nullptr);
    EXPECT_EQ(image->texture, a->targetTexture);
    EXPECT_EQ(image->texture->width, 720);
    EXPECT_EQ(image->texture->height, 1280);
    EXPECT_EQ(image->texture->depth, 90);
    auto* fitter = image->gameObject()->GetComponent<Platform::AspectRatioFitter>();
    ASSERT_NE(fitter, nullptr);
    // Both 720/1280 and 1080/1920 are 0.5625, so this value stays the same when B takes over; the
    // texture comparison is what shows the switch.
    EXPECT_FLOAT_EQ(fitter->aspectRatio, 720.0f / 1280.0f);

    // Loop turns end nothing.
    StepSeconds(3.5);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(player->CurrentPlayVideoIndex(), 0);

    // A weak pointer, so that the test itself does not keep the texture alive when it later checks
    // that the player let it go.
    std::weak_ptr<Platform::RenderTexture> firstTexture = a->targetTexture;
    player->SetCurrentVideoPlayerNotLoop();
    // A released clip still finishes its current turn, at most one second, so two seconds of
    // frames are enough. The wait stops at the frame of the end, so finding "start 1" in the log
    // as well proves there was no gap.
    ASSERT_TRUE(StepUntil([&] { return endFrame >= 0; }, Frames(2.0)));
    EXPECT_EQ(TakeLog(), (Log{"end 0", "start 1"}));
    EXPECT_EQ(image->texture, b->targetTexture);
    EXPECT_FLOAT_EQ(fitter->aspectRatio, 1080.0f / 1920.0f);
    StepFrames(3);
    EXPECT_EQ(Holding("/Video/Live/C.mp4"), a) << "the third clip prepares on the freed player";

    endFrame = -1;
    player->SetCurrentVideoPlayerNotLoop();
    ASSERT_TRUE(StepUntil([&] { return endFrame >= 0; }, Frames(2.0)));
    EXPECT_EQ(TakeLog(), (Log{"end 1", "start 2"}));
    EXPECT_TRUE(firstTexture.expired()) << "the first clip's texture went when its player took the third";
    EXPECT_EQ(image->texture, a->targetTexture);

    endFrame = -1;
    StepFrames(3);  // a clip counts as playing from the frame after its start
    player->SetCurrentVideoPlayerNotLoop();
    ASSERT_TRUE(StepUntil([&] { return endFrame >= 0; }, Frames(2.0)));
    // Long enough for further turns of the last clip: a second end, or a start past the end of the
    // list, would show up in the log.
    StepSeconds(3.0);
    EXPECT_EQ(TakeLog(), (Log{"end 2"}));
    EXPECT_EQ(player->GetCurrentPlayingVideoPlayerData(), nullptr);
}

TEST_F(MultipleCacheVideoPlayerTest, AReleaseBeforeTheNextClipIsReadyStartsItWhenItIs) {
    player->InitData(1);
    Play({"/Video/Live/A.mp4", "/Video/Live/Slow.mp4"});
    StepFrames(3);
    EXPECT_EQ(TakeLog(), (Log{"start 0"}));
    player->SetCurrentVideoPlayerNotLoop();
    ASSERT_TRUE(StepUntil([&] { return endFrame >= 0; }, Frames(2.0)));
    EXPECT_EQ(TakeLog(), (Log{"end 0"}));
    ASSERT_TRUE(StepUntil([&] { return !log.empty(); }, Frames(4.0)));
    EXPECT_EQ(TakeLog(), (Log{"start 1"}));
    // Slow needs 3 s and began preparing while A played. A ends about one second in, which leaves
    // roughly two seconds of waiting, well over the one second asked for.
    EXPECT_GE(Frame() - endFrame, Frames(1.0)) << "it started once ready, not at the end of the first";
}

TEST_F(MultipleCacheVideoPlayerTest, OneClipEndsOnceAndNothingFollowsAndAReleaseWithNothingPlayingDoesNothing) {
    player->InitData(1);
    player->SetCurrentVideoPlayerNotLoop();  // nothing playing yet
    Play({"/Video/Live/A.mp4"});
    player->SetCurrentVideoPlayerNotLoop();  // still nothing playing: the clip will loop
    // Two and a half turns without an end show that neither early release was remembered and
    // applied to the clip once it started.
    StepSeconds(2.5);
    EXPECT_EQ(TakeLog(), (Log{"start 0"}));
    player->SetCurrentVideoPlayerNotLoop();
    StepSeconds(3.0);
    EXPECT_EQ(TakeLog(), (Log{"end 0"}));
    for (const auto& d : player->Pool()) EXPECT_TRUE(d->CanUsed);
}

// A clip that cannot be opened, or fails while it plays, frees its player and is reported with
// its index; the list does not move on by itself.
TEST_F(MultipleCacheVideoPlayerTest, FailuresAreReportedWithTheClipsIndex) {
    // releaseFirst lets the opening clip run out, so that the list reaches the second one.
    struct Case {
        const char* name;
        std::vector<std::string> clips;
        bool releaseFirst;
        Log expected;
    };
    for (const Case& c : {
             Case{"the first clip cannot be opened", {"/Video/Live/Broken.mp4", "/Video/Live/A.mp4"}, false,
                  {"error 0"}},
             Case{"the next clip cannot be opened (found ahead, and again when it is due)",
                  {"/Video/Live/A.mp4", "/Video/Live/Broken.mp4"}, true,
                  {"start 0", "error 1", "end 0", "error 1"}},
             Case{"the clip on show fails half-way", {"/Video/Live/FailsAtHalf.mp4", "/Video/Live/A.mp4"}, false,
                  {"start 0", "error 0"}},
         }) {
        SCOPED_TRACE(c.name);
        log.clear();
        endFrame = -1;
        // A new pool for each case, so no player carries over a failed clip or its state from the
        // case before.
        player->InitData(1);
        Play(c.clips);
        // Enough for the first clip to start, yet short of the 0.5 s at which FailsAtHalf breaks.
        StepSeconds(0.2);
        if (c.releaseFirst) player->SetCurrentVideoPlayerNotLoop();
        StepSeconds(3.0);
        EXPECT_EQ(TakeLog(), c.expected);
        EXPECT_FALSE(lastError.empty());
        EXPECT_EQ(player->GetCurrentPlayingVideoPlayerData(), nullptr);
    }

    // An error injected into the clip on show.
    player->InitData(1);
    Play({"/Video/Live/A.mp4", "/Video/Live/B.mp4"});
    StepFrames(3);
    ASSERT_EQ(TakeLog(), (Log{"start 0"}));
    // B is already being prepared at this point, yet the log must hold the error alone, with no
    // "start 1" after it.
    Holding("/Video/Live/A.mp4")->InjectError("decoder lost");
    StepFrames(1);
    EXPECT_EQ(TakeLog(), (Log{"error 0"}));
    EXPECT_EQ(lastError, "decoder lost");
    EXPECT_TRUE(player->Pool()[0]->CanUsed);
}

TEST_F(MultipleCacheVideoPlayerTest, StopVideoStopsEveryPlayerAndNothingIsReportedAfterIt) {
    player->InitData(1);
    Play({"/Video/Live/A.mp4", "/Video/Live/B.mp4"});
    StepFrames(3);
    TakeLog();
    // Released first, so that without the stop "end 0" and "start 1" would arrive within the three
    // seconds below.
    player->SetCurrentVideoPlayerNotLoop();
    player->StopVideo();
    StepSeconds(3.0);
    EXPECT_TRUE(TakeLog().empty());
    for (const auto& d : player->Pool()) {
        // Stopping differs from a clip running out: there the players become usable again, here
        // they stay marked as not usable.
        EXPECT_FALSE(d->CanUsed);
        EXPECT_FALSE(d->VideoPlayer->IsPlaying());
    }
}

}  // namespace
}  // namespace QXGame::Testing
