// A data proxy's loading and saving: first run, reload, the throttled save, the drain on pause
// and quit, unreadable documents and the save gate.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/data/ProxyTestFixture.h"
#include "core/data/BaseProxy.h"
#include "core/data/ProxyManager.h"
#include "core/framework/SaveGate.h"
#include "platform/kernel/Random.h"

namespace QXGame {
namespace {

struct CounterModel : BaseModel {
    int32_t count = 5;
    std::optional<std::string> note;
    static auto JsonFields() { return std::make_tuple(JSON_FIELD(CounterModel, count), JSON_FIELD(CounterModel, note)); }
};

class CounterProxy : public BaseProxy<CounterModel> {
public:
    explicit CounterProxy(std::string key) : BaseProxy(std::move(key)) {}
};
class OtherCounterProxy : public BaseProxy<CounterModel> {
public:
    explicit OtherCounterProxy(std::string key) : BaseProxy(std::move(key)) {}
};

constexpr const char* kKey = "CounterProxy_Key";
constexpr const char* kOtherKey = "OtherCounterProxy_Key";

class BaseProxyTest : public Testing::ProxyTestFixture {
protected:
    std::shared_ptr<Platform::ScriptedRandom> ScriptDraws() {
        auto script = std::make_shared<Platform::ScriptedRandom>();
        GetHost().SetRandom(script);
        return script;
    }

    std::string Stored(const char* key) { return settings->GetString(key, "<missing>"); }

    // Steps single frames until the stored document differs from `before`; the game time at
    // which it changed, or -1 when it did not within `seconds`.
    double StepUntilWritten(const char* key, const std::string& before, double seconds) {
        const double end = GetTime().time + seconds;
        while (GetTime().time < end) {
            StepFrames(1);
            if (Stored(key) != before) return GetTime().time;
        }
        return -1.0;
    }
};

TEST_F(BaseProxyTest, FirstRunCreatesTheModelAndWritesItThroughAtOnce) {
    CounterProxy proxy(kKey);
    EXPECT_TRUE(proxy.FirstCreateData());
    EXPECT_EQ(proxy.ProxyName(), kKey);
    EXPECT_EQ(StoredOnDisk(kKey), R"({"count":5,"note":null})");
}

TEST_F(BaseProxyTest, ALaterRunReadsTheStoredDocument) {
    settings->SetString(kKey, R"({"count":9,"note":"hi","gone":true})");
    CounterProxy proxy(kKey);
    EXPECT_FALSE(proxy.FirstCreateData());
    EXPECT_EQ(proxy.Data.count, 9);
    EXPECT_EQ(proxy.Data.note, "hi");
    // Reading wrote nothing back.
    EXPECT_EQ(Stored(kKey), R"({"count":9,"note":"hi","gone":true})");
}

TEST_F(BaseProxyTest, ThreeSavesWithinAFifthOfASecondGiveOneWriteOfTheLastState) {
    for (float delay : {0.5f, 1.0f, 1.5f}) {
        SCOPED_TRACE(delay);
        settings->RemoveAllSettings();
        CounterProxy proxy(kKey);
        ScriptDraws()->ExpectFloat(0.5f, 1.5f, delay);  // a second draw would throw: only one save waits
        const double start = GetTime().time;
        const std::string before = Stored(kKey);
        const int flushes = FlushCount();

        proxy.Data.count = 1;
        proxy.Save();
        StepSeconds(0.1);
        proxy.Data.count = 2;
        proxy.Save();
        StepSeconds(0.1);
        proxy.Data.count = 3;
        proxy.Save();
        EXPECT_EQ(Stored(kKey), before);  // nothing is written between the change and the timed write

        const double writtenAt = StepUntilWritten(kKey, before, 2.0);
        ASSERT_GT(writtenAt, 0.0);
        EXPECT_GE(writtenAt - start, delay - 1e-6);
        EXPECT_LT(writtenAt - start, delay + 2.0 / 60.0);
        EXPECT_EQ(Stored(kKey), R"({"count":3,"note":null})");
        EXPECT_EQ(StoredOnDisk(kKey), R"({"count":3,"note":null})");
        StepSeconds(2.0);
        EXPECT_EQ(FlushCount(), flushes + 1);
        EXPECT_FALSE(proxy.HasPendingSave());
    }
}

TEST_F(BaseProxyTest, TheDelayIsDrawnFromTheGamesRandomSourceWithinBounds) {
    CounterProxy proxy(kKey);
    for (int i = 0; i < 20; ++i) {
        const std::string before = Stored(kKey);
        const double start = GetTime().time;
        proxy.Data.count = 100 + i;
        proxy.Save();
        const double writtenAt = StepUntilWritten(kKey, before, 2.0);
        ASSERT_GT(writtenAt, 0.0);
        EXPECT_GE(writtenAt - start, 0.5);
        EXPECT_LE(writtenAt - start, 1.5 + 1.0 / 60.0);
    }
}

TEST_F(BaseProxyTest, TheThrottleIsPerSaveKey) {
    CounterProxy first(kKey);
    OtherCounterProxy second(kOtherKey);
    ScriptDraws()->ExpectFloat(0.5f, 1.5f, 0.5f).ExpectFloat(0.5f, 1.5f, 1.5f);
    first.Data.count = 11;
    second.Data.count = 22;
    first.Save();
    second.Save();
    EXPECT_TRUE(first.HasPendingSave());
    EXPECT_TRUE(second.HasPendingSave());
    StepSeconds(1.0);
    EXPECT_EQ(Stored(kKey), R"({"count":11,"note":null})");
    EXPECT_EQ(Stored(kOtherKey), R"({"count":5,"note":null})");
    StepSeconds(1.0);
    EXPECT_EQ(Stored(kOtherKey), R"({"count":22,"note":null})");
}

// Pausing and quitting both write every waiting save and flush the store once.
TEST_F(BaseProxyTest, PauseAndQuitDrainWaitingSavesWithOneFlush) {
    for (bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "pause");
        ProxyManager::Dispose();
        StepFrames(1);
        settings->RemoveAllSettings();
        ProxyManager* manager = ProxyManager::Instance();
        manager->ProxyInitDataList = {ProxyInitData::Of<CounterProxy>(), ProxyInitData::Of<OtherCounterProxy>()};
        manager->InitProxy({});
        StepFrames(3);
        auto* first = manager->GetProxy<CounterProxy>();
        auto* second = manager->GetProxy<OtherCounterProxy>();
        ASSERT_TRUE(first && second);

        ScriptDraws()->ExpectFloat(0.5f, 1.5f, 1.5f).ExpectFloat(0.5f, 1.5f, 1.5f);
        first->Data.count = 31;
        second->Data.count = 32;
        first->Save();
        second->Save();
        settings->SetString("PlainSetting", "x");  // written without a flush of its own
        const int flushes = FlushCount();
        if (quit)
            GetHost().Lifecycle().InjectQuit();
        else
            GetHost().Lifecycle().InjectPause(600.0);
        StepFrames(1);

        EXPECT_EQ(FlushCount(), flushes + 1);
        EXPECT_EQ(StoredOnDisk(kKey), R"({"count":31,"note":null})");
        EXPECT_EQ(StoredOnDisk(kOtherKey), R"({"count":32,"note":null})");
        EXPECT_EQ(StoredOnDisk("PlainSetting"), "x");
        EXPECT_FALSE(first->HasPendingSave());
        // The timed writes were taken over: nothing more is written when they would have fired.
        if (!quit) GetHost().Lifecycle().InjectResume();
        StepSeconds(2.0);
        EXPECT_EQ(FlushCount(), flushes + 1);
    }
}

// (what is stored under the key, how it is set)
struct CorruptCase {
    const char* name;
    std::function<void(Platform::SettingsStore&)> store;
    std::function<void(Platform::SettingsStore&)> checkAside;
};

TEST_F(BaseProxyTest, AnUnreadableDocumentIsKeptAsideAndTheProxyStartsFresh) {
    const std::string aside = std::string(kKey) + "_Corrupt_1";
    const CorruptCase cases[] = {
        {"cut off", [](auto& s) { s.SetString(kKey, R"({"count":9)"); },
         [&](auto& s) { EXPECT_EQ(s.GetString(aside), R"({"count":9)"); }},
        {"null", [](auto& s) { s.SetString(kKey, "null"); }, [&](auto& s) { EXPECT_EQ(s.GetString(aside), "null"); }},
        {"an array", [](auto& s) { s.SetString(kKey, "[1,2]"); },
         [&](auto& s) { EXPECT_EQ(s.GetString(aside), "[1,2]"); }},
        {"empty", [](auto& s) { s.SetString(kKey, ""); }, [&](auto& s) { EXPECT_TRUE(s.HasSetting(aside)); }},
        {"not a text", [](auto& s) { s.SetInt(kKey, 42); }, [&](auto& s) { EXPECT_EQ(s.GetInt(aside), 42); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings->RemoveAllSettings();
        c.store(*settings);
        Platform::ScopedLogCapture capture;
        CounterProxy proxy(kKey);
        EXPECT_TRUE(proxy.FirstCreateData());
        EXPECT_EQ(proxy.Data.count, 5);
        EXPECT_EQ(StoredOnDisk(kKey), R"({"count":5,"note":null})");
        c.checkAside(*settings);
        EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, aside));
    }
}

// A document that parses but has a member of the wrong type or out of range: the members that
// read are kept, the others take their defaults, and the stored text is kept aside before any
// save can overwrite it. (stored text, count and note read)
TEST_F(BaseProxyTest, AMemberThatCannotBeReadKeepsTheDocumentAside) {
    const std::string aside = std::string(kKey) + "_Corrupt_1";
    struct Case {
        const char* stored;
        int32_t count;
        std::optional<std::string> note;
        const char* named;  // the member the log line names
    };
    const Case cases[] = {
        {R"({"count":"50","note":"kept"})", 5, "kept", "count"},
        {R"({"count":2.5,"note":"kept"})", 5, "kept", "count"},
        {R"({"count":4294967296,"note":"kept"})", 5, "kept", "count"},
        {R"({"count":null,"note":"kept"})", 5, "kept", "count"},
        {R"({"count":9,"note":5})", 9, std::nullopt, "note"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        settings->RemoveAllSettings();
        settings->SetString(kKey, c.stored);
        Platform::ScopedLogCapture capture;
        CounterProxy proxy(kKey);
        EXPECT_FALSE(proxy.FirstCreateData());
        EXPECT_EQ(proxy.Data.count, c.count);
        EXPECT_EQ(proxy.Data.note, c.note);
        EXPECT_EQ(settings->GetString(aside), c.stored);
        EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 1);
        EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, aside));
        EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, std::string("cannot be read: ") + c.named));
        // The next save writes the repaired model; the original text stays aside.
        proxy.SaveImmediately();
        EXPECT_EQ(StoredOnDisk(aside), c.stored);
    }
    // A fully readable document sets nothing aside.
    settings->RemoveAllSettings();
    settings->SetString(kKey, R"({"count":9,"note":null,"unknown":"x"})");
    CounterProxy clean(kKey);
    EXPECT_FALSE(settings->HasSetting(aside));
}

// Every corruption keeps its own copy; only the newest few stay.
TEST_F(BaseProxyTest, EachUnreadableDocumentIsKeptUnderItsOwnKey) {
    const int kept = AbstractBaseProxy::kCorruptCopiesKept;
    for (int run = 1; run <= kept + 2; ++run) {
        settings->SetString(kKey, "{broken " + std::to_string(run));
        CounterProxy proxy(kKey);
    }
    const std::string base = std::string(kKey) + "_Corrupt_";
    for (int n = 1; n <= kept + 2; ++n) {
        SCOPED_TRACE(n);
        if (n <= 2)
            EXPECT_FALSE(settings->HasSetting(base + std::to_string(n)));
        else
            EXPECT_EQ(StoredOnDisk(base + std::to_string(n)), "{broken " + std::to_string(n));
    }
    EXPECT_FALSE(settings->HasSetting(std::string(kKey) + "_Corrupt"));
}

TEST_F(BaseProxyTest, AnUnreadableDocumentDoesNotStopTheBoot) {
    settings->SetString(kKey, "{oops");
    ProxyManager* manager = ProxyManager::Instance();
    manager->ProxyInitDataList = {ProxyInitData::Of<CounterProxy>(), ProxyInitData::Of<OtherCounterProxy>()};
    bool done = false;
    manager->InitProxy([&] { done = true; });
    StepFrames(3);
    EXPECT_TRUE(done);
    EXPECT_EQ(manager->Proxies().size(), 2u);
}

TEST_F(BaseProxyTest, NothingIsWrittenOnceSavesAreSuspended) {
    CounterProxy proxy(kKey);
    const std::string before = Stored(kKey);
    proxy.Data.count = 77;
    proxy.Save();  // already waiting when the saved game is replaced
    SaveGate::Suspend("import");
    StepSeconds(2.0);
    EXPECT_EQ(Stored(kKey), before);
    proxy.Save();
    EXPECT_FALSE(proxy.HasPendingSave());
    EXPECT_FALSE(proxy.SaveImmediately());
    EXPECT_EQ(Stored(kKey), before);
    // A proxy made now (a clear wiped its document) does not write its defaults back either.
    settings->RemoveAllSettings();
    OtherCounterProxy fresh(kOtherKey);
    EXPECT_FALSE(settings->HasSetting(kOtherKey));
}

TEST_F(BaseProxyTest, AProxyGoneBeforeItsSaveFiresWritesNothing) {
    auto proxy = std::make_unique<CounterProxy>(kKey);
    const std::string before = Stored(kKey);
    proxy->Data.count = 8;
    proxy->Save();
    proxy.reset();
    StepSeconds(2.0);
    EXPECT_EQ(Stored(kKey), before);
}

}  // namespace
}  // namespace QXGame
