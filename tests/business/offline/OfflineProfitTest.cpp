// The offline profit popup: opened by the start-of-game queue while offline cash waits, its
// figures, and that it grants nothing and shows once.
#include <gtest/gtest.h>

#include "business/BusinessFormFixture.h"
#include "core/time/TimeUtils.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "ui/ProgressLiner.h"

namespace QXGame::BusinessFormTest {
namespace {

class OfflineProfitTest : public BusinessFormFixture {
protected:
    // A new run of the game after `seconds` away: the proxies made again, the entry hook's
    // offline payment, then the start-of-game popups.
    OfflineProfitUI* ComeBackAfter(int64_t seconds) {
        ProxyManager::Instance()->FlushPendingSaves();
        ProxyManager::Dispose();
        StepFrames(1);
        StartGame();
        TimeHelper::OfflineSecond = seconds;
        cashBefore = Count(T::Cash);
        Business().EnterGameSuccess();
        cashAfterEntry = Count(T::Cash);
        entryFrame = GetHost().Time().frameCount;
        UIPopupManager::UIPopup(StartType::Cold);
        StepFrames(3);
        StepSeconds(0.3);
        return dynamic_cast<OfflineProfitUI*>(Form_(kOffline));
    }
    // The cash held now less the running income paid since the entry (10 every 60th frame).
    int64_t CashLessIncome() {
        const int64_t ticks = GetHost().Time().frameCount / 60 - entryFrame / 60;
        return Count(T::Cash) - 10 * ticks;
    }
    int64_t cashBefore = 0;
    int64_t cashAfterEntry = 0;
    int64_t entryFrame = 0;
};

TEST_F(OfflineProfitTest, ShowsTheTimeAwayTheAllowanceAndTheCashPaidAtEntry) {
    struct Case {
        const char* rule;
        int64_t seconds;
        float progress;
        int64_t cash;  // 10 a second, at most 6 hours counted
    };
    const Case cases[] = {
        {"3 hours: half the allowance", 3 * 3600, 0.5f, 10800 * 10},
        {"10 hours: full, 6 hours paid, the whole time shown", 10 * 3600, 1.0f, 21600 * 10},
        {"61 seconds", 61, 61.0f / 21600.0f, 610},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        OfflineProfitUI* popup = ComeBackAfter(c.seconds);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(cashAfterEntry - cashBefore, c.cash) << "paid once, at entry";
        EXPECT_EQ(popup->offlineTimeText->GetText(), "Offline time:" + TimeUtils::Seconds_To_DHM(c.seconds, true));
        EXPECT_FLOAT_EQ(popup->progress->Percent(), c.progress);
        EXPECT_EQ(popup->cashText->GetText(), GameItemManager::ConversionNumToString(c.cash));
        EXPECT_EQ(Business().OfflineCash, 0) << "shown: the queue will not offer it again";
        EXPECT_EQ(Business().OfflineSecond, c.seconds);

        // The get button flies the icons and closes; the cash is counted once.
        Form_(kOffline)->InvokeHandler("OnClick_Get", {});
        StepSeconds(1.0);
        EXPECT_EQ(Form_(kOffline), nullptr);
        EXPECT_EQ(CashLessIncome(), cashAfterEntry) << "the popup grants nothing";
        UIPopupManager::UIPopup(StartType::Cold);
        StepSeconds(1.0);
        EXPECT_EQ(Form_(kOffline), nullptr) << "once per game start";
    }
    EXPECT_EQ(OfflineProfitUI::OfflineTimeText(10 * 3600), "Offline time:" + TimeUtils::Seconds_To_DHM(36000, true));
}

TEST_F(OfflineProfitTest, NoOfflineCashNoPopupAndAnyOtherCloseKeepsTheCash) {
    EXPECT_EQ(ComeBackAfter(60), nullptr) << "60 seconds away earn nothing";
    EXPECT_EQ(cashAfterEntry, cashBefore);

    OfflineProfitUI* popup = ComeBackAfter(7200);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(cashAfterEntry - cashBefore, 72000);
    UIComponentExtend::CloseUIForm(*ui, kOffline);
    StepSeconds(0.5);
    EXPECT_EQ(CashLessIncome(), cashAfterEntry);
    UIPopupManager::UIPopup(StartType::Cold);
    StepSeconds(0.5);
    EXPECT_EQ(Form_(kOffline), nullptr);
    // The entry is in the queue once, however often the forms are registered.
    OfflineProfitUI::RegisterTemplate();
    EXPECT_EQ(std::count_if(UIPopupManager::StartPopups().begin(), UIPopupManager::StartPopups().end(),
                            [](const UIPopupData& p) { return p.Name == OfflineProfitUI::PopupName; }),
              1);
}

}  // namespace
}  // namespace QXGame::BusinessFormTest
