#!/usr/bin/env python3
"""Writes tools/presets/04_near_top.txt: the late-game preset, played the way a tester would.

The GM panel gives what a tester hands out (cash, coins, office permits, paid stamina, the
investment stage that opens every building, the broadcast skip button); everything else is play:
broadcasts until the fans of the last level but one, then, level by level, the buildings opened,
staffed to the limit and raised as far as their staff allows, the head office raised, and the
player's level-up taken from the player info. The clicks are counted from the tables, so run
this again after a content change that moves them, then scripts/make-presets.

    tools/presets/near_top.py [--tables data/tables] [--level 14] > tools/presets/04_near_top.txt
"""
import argparse
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "economy"))
from economy_model import Tables, add_fans  # noqa: E402

BUILDINGS = ["TrainingCentre", "MultiFunctionPhotoShoot", "Bar", "LuxuryCarCenter", "Spa", "ShoppingMall",
             "ThemePark", "SportGym", "Restaurant", "ArtGallery", "PrivateBank"]
MARKER = "scene BusinessScene/BusinessManager/BusinessModule/Buildings/"
INVEST_OPENER = 1  # the Training Centre, whose level 2 opens the investments
FIRST_HEAT = 1240  # the three first anchors' heat on the first platform, as the first broadcast shows


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tables", default=os.path.join(ROOT, "data", "tables"))
    ap.add_argument("--level", type=int, default=14, help="the player level the preset ends at")
    args = ap.parse_args()
    tb = Tables(args.tables)
    target = args.level
    lines = []
    w = lines.append

    # Fans: enough broadcasts for every level up to the target, counted with the game's formula.
    need_fans = max(int(tb.user[l]["FansToUnlock"]) for l in range(1, target))
    heat_target = int(tb.platforms[0]["TargetHeatValue"])
    fans, times = 0, 0
    while fans < need_fans * 1.1:
        times += 1
        fans += add_fans(FIRST_HEAT, heat_target, fans, times)

    w("# Late game near the top: player level %d, every building open and staffed to the limit, the" % target)
    w("# head office at its top. Written by tools/presets/near_top.py; the GM panel hands out what a")
    w("# tester would (money, coins, permits, stamina, the investment stage, the broadcast skip) and")
    w("# the rest is play: %d broadcasts, then the business and the level-ups, level by level." % times)
    w("click DebugDialog Right")
    for item in ["Cash:1000000000000000", "Coin:3000000", "CompanyUpgradeTicket:300", "LivePower:%d" % times]:
        w("type DebugDialog Input " + item)
        w("click DebugDialog Panel/Commands/ChangeItem")
    last = tb.bunlock[-1]["InvestLevelToUnlock"]
    w("type DebugDialog Input %d-1" % (int(last.split("-")[0]) + 1))
    w("click DebugDialog Panel/Commands/SkipInvest")
    w("click DebugDialog Panel/Commands/SkipLive")
    w("click DebugDialog Left")
    w("click DebugDialog Close")
    w("wait 1")
    w("click BottomFunctionTabUI Live")
    w("until-form LiveChoosePlatformUI 5")
    w("wait 1")
    for _ in range(times):
        for line in ["click LiveChoosePlatformUI StartButton", "until-form LiveChooseSceneUI 5", "wait 1",
                     "click LiveChooseSceneUI Cards/LiveSceneCell_0/SelectButton", "until-form LiveChooseAnchorUI 5",
                     "wait 1", "click LiveChooseAnchorUI AutoAssignButton", "click LiveChooseAnchorUI StartButton",
                     "until-form LiveUI 5", "wait 1", "click LiveUI SkipButton", "until-form LiveSettlement 30",
                     "wait 1", "click LiveSettlement ScorePanel/ContinueButton", "wait 1",
                     "click LiveSettlement RewardPanel/ClaimButton", "until-form LiveChoosePlatformUI 5", "wait 1"]:
            w(line)

    buildings = {}  # type -> [level, staff]
    office = 1
    max_building = max(tb.blevel)
    for level in range(1, target):
        cap = int(tb.user[level]["StaffUpperLimit"])
        w("# Player level %d: staff limit %d." % (level, cap))
        w("click BottomFunctionTabUI Business")
        w("until-form BusinessMainUI 5")
        w("wait 2")
        for row in tb.bunlock:
            b = int(row["BuildingType"])
            if b not in buildings and int(row["PlayerLevelToShow"]) <= level:
                w("click " + MARKER + BUILDINGS[b - 1])
                w("wait 1")
                buildings[b] = [1, 1]
        for b in sorted(buildings):
            lvl, staff = buildings[b]
            room = cap - staff
            ups = 0
            while lvl + ups < max_building and cap >= int(tb.blevel[lvl + ups]["StaffNumToUpgrade"]):
                ups += 1
            if room <= 0 and ups == 0:
                continue
            w("click " + MARKER + BUILDINGS[b - 1])
            w("until-form BuildingInfoUI 5")
            w("wait 1")
            if room >= 2:
                w("click BuildingInfoUI MultipleCheck")
            for _ in range(math.ceil(room / 10)):
                w("click BuildingInfoUI HireStaffButton")
                w("wait 0.3")
            if ups:
                w("click BuildingInfoUI UpgradeButton")
                w("until-form BuildingUpgradeUI 5")
                w("wait 1")
                for _ in range(ups):
                    w("click BuildingUpgradeUI UpgradeButton")
                    w("wait 0.5")
                w("click BuildingUpgradeUI Close")
                w("wait 1")
            w("click BuildingInfoUI Close")
            w("wait 1")
            if b == INVEST_OPENER and lvl < 2 <= lvl + ups:
                # The investments open at this building's level 2: the game jumps there and its
                # guide points at the invest button.
                w("until-form InvestMainUI 10")
                w("until-form GuideUI 5")
                w("wait 1")
                w("click InvestMainUI InvestButton")
                w("wait 2")
                w("click BottomFunctionTabUI Business")
                w("until-form BusinessMainUI 5")
                w("wait 2")
            buildings[b] = [lvl + ups, cap]
        if office < max(tb.clevel):
            w("click scene BusinessScene/BusinessManager/BusinessModule/CompanyInfo/StateBackGroundButton")
            w("until-form CompanyUpgradeUI 5")
            w("wait 1")
            while office < max(tb.clevel):
                w("click CompanyUpgradeUI UpgradeButton")
                w("wait 1")
                office += 1
            w("click CompanyUpgradeUI Close")
            w("wait 1")
        m = int(tb.clevel[office]["AllBuildingProfitMultiple"])
        profit = sum(10 * s * int(tb.blevel[l]["FacilityProfitMultiple"]) * m for l, s in buildings.values())
        profit += int(tb.clevel[office]["ClickProfit"])
        if profit < int(tb.user[level]["ProfitToUnlock"]):
            sys.exit("near_top.py: level %d needs %s profit; the business makes %d" %
                     (level, tb.user[level]["ProfitToUnlock"], profit))
        w("click BottomFunctionTabUI Home")
        w("until-form UIMainForm 5")
        w("wait 2")
        w("click UIMainForm PlayerInfo/BackGround")
        w("until-form PlayerUpgradeUI 5")
        w("wait 1")
        w("click PlayerUpgradeUI panel/Upgrade")
        w("until-form PlayerUpgradeRewardUI 5")
        w("wait 1")
        w("expect-text PlayerUpgradeRewardUI panel/Level %d" % (level + 1))
        w("click PlayerUpgradeRewardUI panel/Close")
        w("wait 1")
        w("click PlayerUpgradeUI panel/Close")
        w("wait 1")
    w("# The panel open on its first tab, as every preset ends.")
    w("click UIFloatForm SettingGMButton")
    w("until-form DebugDialog 5")
    w("wait 0.5")
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
