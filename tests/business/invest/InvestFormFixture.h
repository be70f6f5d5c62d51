#pragma once
// The running economy of EconomyFixture with the form layer on top: the shipped form rows and
// asset ids, the investment forms and the reward popup registered, the pooled rows and icons,
// the reward fly on a float-form layer, and a dictionary of the texts a test adds. The
// investment's draws are scripted (InvestRandom); every test starts with an empty script.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <tuple>

#include "business/EconomyFixture.h"
#include "business/EconomyFormLayer.h"
#include "business/invest/InvestEventForms.h"
#include "business/invest/InvestMainUI.h"
#include "ui/rewards/GeneralRewardUI.h"

namespace QXGame::InvestTest {

// The investment's draws are scripted as (lo, hi, result), in order; a draw whose range is not
// the next scripted one (the scatter of flying icons) answers its lower bound, as do float draws.
class InvestRandom : public Platform::IRandom {
public:
    InvestRandom& Expect(std::int32_t lo, std::int32_t hi, std::int32_t result) {
        _script.push_back({lo, hi, result});
        return *this;
    }
    std::int32_t Range(std::int32_t lo, std::int32_t hiExclusive) override {
        if (_script.empty()) return lo;
        auto [elo, ehi, result] = _script.front();
        if (elo != lo || ehi != hiExclusive) return lo;
        _script.pop_front();
        return result;
    }
    float Range(float lo, float) override { return lo; }
    bool Done() const { return _script.empty(); }

private:
    std::deque<std::tuple<std::int32_t, std::int32_t, std::int32_t>> _script;
};

class InvestFormFixture : public EconomyTest::EconomyFormLayer<EconomyTest::EconomyFixture> {
    using Layer = EconomyTest::EconomyFormLayer<EconomyTest::EconomyFixture>;

protected:
    static constexpr int32_t kMain = static_cast<int32_t>(UIFormType::InvestMainUI);
    static constexpr int32_t kChoose = static_cast<int32_t>(UIFormType::InvestTwoChooseOneUI);
    static constexpr int32_t kDispatch = static_cast<int32_t>(UIFormType::InvestDispatchUI);
    static constexpr int32_t kPicker = static_cast<int32_t>(UIFormType::InvestDispatchChooseAnchorUI);
    static constexpr int32_t kRewardPopup = static_cast<int32_t>(UIFormType::GeneralRewardUI);

    void SetUp() override {
        Layer::SetUp();
        random = std::make_shared<InvestRandom>();
        GetHost().SetRandom(random);
        InvestMainUI::RegisterTemplate();
        InvestTwoChooseOneUI::RegisterTemplate();
        InvestDispatchUI::RegisterTemplate();
        InvestDispatchChooseAnchorUI::RegisterTemplate();
        GeneralRewardUI::RegisterTemplate();
    }

    void TearDown() override {
        EXPECT_TRUE(random->Done()) << "scripted draws left over";
        for (int32_t id : {kMain, kChoose, kDispatch, kPicker, kRewardPopup}) FormTemplates::Unregister(id);
        Layer::TearDown();
    }

    void FillTables() override {
        Layer::FillTables();
        AddRows<DRInvestChooseEvent>({{.Id = 1, .Description = 101, .Option = {102, 103}, .Title = 100, .Feedback = 104},
                                      {.Id = 2, .Description = 201, .Option = {202, 203}, .Title = 200, .Feedback = 204}});
        AddRows<DRInvestDispatchEvent>({{.Id = 1, .Description = 301, .Title = 300, .PersonalStyle = {1}},
                                        {.Id = 2, .Description = 401, .Title = 400, .PersonalStyle = {2, 3}}});
        DRInvestEventReward choose;
        choose.Id = 1;
        choose.EventType = 1;
        choose.Rewards = {Item(GameItemType::Diamond, 20), Item(GameItemType::AnchorUpgradeExp, 1500)};
        DRInvestEventReward dispatch;
        dispatch.Id = 2;
        dispatch.EventType = 2;
        dispatch.Rewards = {Item(GameItemType::Diamond, 10), Item(GameItemType::Coin, 5)};
        AddRows<DRInvestEventReward>({choose, dispatch});
        AddRows<DRSound>({{.Id = InvestMainUI::ClickSoundId, .SoundGroup = "UISound", .Volume = 1.0f, .Loop = false}});
        AddRows<DRPersonalStyleText>({{.Id = 1, .Text = "2301"}, {.Id = 2, .Text = "2302"}, {.Id = 3, .Text = "2303"},
                                      {.Id = 4, .Text = "2304"}});
    }

    InvestData& Data() { return *InvestProxy::InvestData(); }

    std::shared_ptr<InvestRandom> random;
};

}  // namespace QXGame::InvestTest
