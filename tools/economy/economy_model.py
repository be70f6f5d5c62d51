#!/usr/bin/env python3
"""A day-by-day model of one player's economy, read from the table sources in data/tables.

It plays a plain, greedy player on a fixed daily pattern (sessions at set hours, every free
broadcast, the daily ads, some minutes of investing) with the game's own formulas for profit,
staff prices, fans, broadcast rewards, investment prices and the free stamina, and prints the day
each player level, building unlock and head office level is reached. It is a model, not the game:
anchor heat, missions and events are simplified as noted where they are computed. The player bot
measures the real game (scripts/soak); its tables are the ones in data/README.md.

    tools/economy/economy_model.py [--tables data/tables] [--days 120] [--invest-minutes 20]
                                   [--no-ads] [--sessions 8:60,14:30,20:30] [--markdown]
"""
import argparse
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

# Code constants the tables do not hold.
ONE_STAFF_PROFIT = 10
OFFLINE_MIN_S = 60
OFFLINE_MAX_S = 21600
FREE_STAMINA = 3
FREE_STAMINA_REGEN_S = 6 * 3600
PERSONAL_BUFF, DANCING_BUFF = 60, 40
INVEST_STEP_SECONDS = 2.0     # one press of the investment button, with its animation
BROADCAST_MINUTES = 3         # a broadcast with its setup and settlement


def read_table(folder, name):
    rows = []
    with open(os.path.join(folder, name + ".txt"), encoding="utf-8") as f:
        lines = [l.rstrip("\r\n") for l in f]
    cols = lines[0].lstrip("#").strip("|").split("|")
    for line in lines[1:]:
        if not line or line.startswith("#"):
            continue
        cells = [c.strip('"') for c in line.split("|")[1:]]
        rows.append(dict(zip(cols, cells)))
    return rows


def items(cell):
    out = []
    for part in cell.split("/"):
        if part.strip():
            nums = [p.strip() for p in part.split(",")]
            out.append((int(nums[0]), int(nums[1]), [int(x) for x in nums[2:] if x.lstrip("-").isdigit()]))
    return out


def f32(x):
    import struct
    return struct.unpack("f", struct.pack("f", x))[0]


def invest_exp_base(level):
    if level <= 10:
        return int(f32(7500.0 * f32(math.pow(1.038, level))))
    if level <= 120:
        return 10766 + 26 * (level - 1)
    if level <= 340:
        return 13860 + int(15.75 * (level - 120))
    if level <= 670:
        return 17319 + int(15.5 * (level - 340))
    return 13070 + 14 * (level - 1)


def invest_step_cash(level):
    return (invest_exp_base(level) // 4) * level * 10


def add_fans(heat, target, fans, live_times):
    r = heat / target - 1.0
    a = r * 0.3 + 1.0
    b = (math.log(fans / 100.0) * 0.015 * fans if fans > 0 else 0.0) + live_times * 100
    return max(0, int(min(a * b, 2147483647)))


class Tables:
    def __init__(self, folder):
        t = lambda n: read_table(folder, n)
        self.user = {int(r["Level"]): r for r in t("UserLevel")}
        self.blevel = {int(r["Level"]): r for r in t("BuildingLevel")}
        self.clevel = {int(r["Level"]): r for r in t("CompanyLevel")}
        self.bunlock = sorted(t("BuildingUnlock"), key=lambda r: int(r["BuildingType"]))
        self.platforms = t("LivePlatform")
        inv = t("Invest")[0]
        self.invest_points, self.invest_clicks = int(inv["HasRewardCount"]), int(inv["ClickButtonCount"])
        self.invest_level_rewards = items(inv["Rewards"])
        ev = {int(r["EventType"]): items(r["Rewards"]) for r in t("InvestEventReward")}
        self.choose_reward, self.dispatch_reward = ev.get(1, []), ev.get(2, [])
        self.live_rewards = items(t("LiveRewards")[0]["Rewards"])
        self.anchor = {int(r["Id"]): r for r in t("Anchor")}
        self.anchor_up = {int(r["Level"]): r for r in t("AnchorUpgrade")}
        self.anchor_up_reward = {(int(r["AnchorId"]), int(r["Level"])): r for r in t("AnchorUpgradeReward")}
        self.main = t("MainMission")
        self.group_reward = {int(r["Group"]): items(r["Rewards"]) for r in t("MainMissionGroupReward")}
        self.daily = t("DailyMission")
        self.daily_track = [(int(r["Point"]), items(r["Rewards"])) for r in t("DailyMissionProgressReward")]
        self.ads = [(items(r["Rewards"]), int(r["TimesInDaily"])) for r in t("ItemAD")]
        self.diamond_value = {int(r["Id"]): int(r["OneDiamondValue"]) for r in t("GameItem")}


class Player:
    def __init__(self, tb, args):
        self.tb, self.args = tb, args
        self.level, self.fans, self.live_times = 1, 0, 0
        self.cash, self.coins, self.diamonds, self.permits = 100, 0, 0, 0
        self.exp, self.tickets, self.rollers = 0, 0, 0
        self.rshards = {1: 0, 2: 0, 3: 0}          # R/SR/SSR shards (17-19)
        self.buildings = {}                          # type -> [level, staff]
        self.office = 1
        self.invest_steps = 0
        self.anchors = {1: [1, 0], 9: [1, 0], 6: [1, 0]}   # id -> [level, own shards]
        self.paid_stamina = 0
        self.free_stamina, self.regen_stamp = FREE_STAMINA, 0
        self.group, self.mission_done = 1, set()
        self.counts = {"broadcasts": 0, "invest_levels": 0, "anchor_ups": 0, "scouts": 0, "hired": 0}
        self.events = []

    # ---- the business ----
    def staff_cap(self):
        return int(self.tb.user[self.level]["StaffUpperLimit"])

    def facility(self, lvl):
        return int(self.tb.blevel[lvl]["FacilityProfitMultiple"])

    def office_multiple(self):
        return int(self.tb.clevel[self.office]["AllBuildingProfitMultiple"])

    def profit(self):
        m = self.office_multiple()
        p = sum(ONE_STAFF_PROFIT * s * self.facility(l) * m for l, s in self.buildings.values())
        row = self.tb.clevel[self.office]
        if int(row["AutoClickMultiple"]) > 0:
            p += int(row["ClickProfit"])
        return p

    def invest_level(self):
        return self.invest_steps // (self.tb.invest_points * self.tb.invest_clicks) + 1

    def invest_stage_reached(self, text):
        lvl, pt = (int(x) for x in text.split("-"))
        steps = self.tb.invest_points * self.tb.invest_clicks
        return self.invest_steps >= (lvl - 1) * steps + (pt - 1) * self.tb.invest_clicks

    def grant(self, rewards, times=1):
        for kind, count, extra in rewards:
            n = count * times
            if kind == 1: self.cash += n
            elif kind == 2: self.diamonds += n
            elif kind == 3: self.coins += n
            elif kind == 4: self.exp += n
            elif kind == 5: self.permits += n
            elif kind == 7 and extra: self.anchors.setdefault(extra[0], [1, 0])[1] += n
            elif kind == 7: self.give_random_shards(n)
            elif kind == 8: self.cash += n * self.profit()
            elif kind == 9 and extra: self.anchors.setdefault(extra[0], [1, 0])
            elif kind == 10: self.tickets += n
            elif kind == 14: self.paid_stamina += n
            elif kind == 16: self.rollers += n
            elif kind in (17, 18, 19): self.rshards[kind - 16] += n

    def give_random_shards(self, n):
        ids = sorted(self.anchors)
        self.anchors[ids[self.rng() % len(ids)]][1] += n

    def rng(self):
        self._r = (getattr(self, "_r", 12345) * 1103515245 + 12345) % (1 << 31)
        return self._r >> 8

    def buy_business(self):
        """Greedy: the purchase with the best profit gain per cash first."""
        bought = True
        while bought:
            bought = False
            m = self.office_multiple()
            best = None
            for b, (l, s) in self.buildings.items():
                if s < self.staff_cap():
                    price = s * self.facility(l) * l ** 3 * ONE_STAFF_PROFIT
                    gain = ONE_STAFF_PROFIT * self.facility(l) * m
                    if price <= self.cash and (best is None or gain / max(price, 1) > best[0]):
                        best = (gain / max(price, 1), "hire", b, price)
            for row in self.tb.bunlock:
                b = int(row["BuildingType"])
                if b in self.buildings or int(row["PlayerLevelToShow"]) > self.level:
                    continue
                if not self.invest_stage_reached(row["InvestLevelToUnlock"]):
                    break
                price = int(row["UnlockNeedResource"])
                if price <= self.cash:
                    best = (1e9, "unlock", b, price)
                break
            if best:
                _, what, b, price = best
                self.cash -= price
                if what == "hire":
                    self.buildings[b][1] += 1
                    self.counts["hired"] += 1
                else:
                    self.buildings[b] = [1, 0]
                    self.events.append(("building", b))
                bought = True
        # Building levels for coins, the cheapest first; the head office for permits.
        while True:
            cand = [(int(self.tb.blevel[l]["UpgradeNeedResource"]), b) for b, (l, s) in self.buildings.items()
                    if l + 1 in self.tb.blevel and s >= int(self.tb.blevel[l]["StaffNumToUpgrade"])]
            cand = [c for c in cand if c[0] <= self.coins]
            if not cand:
                break
            price, b = min(cand)
            self.coins -= price
            self.buildings[b][0] += 1
            if len(self.buildings) == len(self.tb.bunlock):
                self.events.append(("every building", min(l for l, _ in self.buildings.values())))
        self.cover_with_diamonds()
        while self.office + 1 in self.tb.clevel and int(self.tb.clevel[self.office]["UpgradeNeedResource"]) <= self.permits:
            self.permits -= int(self.tb.clevel[self.office]["UpgradeNeedResource"])
            self.office += 1
            self.events.append(("office", self.office))
        self.check_level()

    def cover_with_diamonds(self):
        # The shortfall dialog: the next head office level's missing permits are bought with
        # diamonds where permits have a diamond price, keeping a reserve for gifts and stamina.
        value = self.tb.diamond_value.get(5, 0)
        if value <= 0 or self.office + 1 not in self.tb.clevel:
            return
        short = int(self.tb.clevel[self.office]["UpgradeNeedResource"]) - self.permits
        if short > 0 and self.diamonds - short * value >= self.args.diamond_reserve:
            self.diamonds -= short * value
            self.permits += short

    def check_level(self):
        while self.level + 1 in self.tb.user:
            row = self.tb.user[self.level]
            if self.profit() >= int(row["ProfitToUnlock"]) and self.fans >= int(row["FansToUnlock"]):
                self.level += 1
                self.events.append(("level", self.level))
            else:
                break

    # ---- anchors and broadcasts ----
    def anchor_value(self, a):
        lvl = self.anchors[a][0]
        row, up = self.tb.anchor[a], self.tb.anchor_up_reward.get((a, lvl))
        charm = int(row["BaseCharmValue"]) + (int(up["TotalCharmValue"]) if up else 0)
        talent = int(row["BaseTalentValue"]) + (int(up["TotalTalentValue"]) if up else 0)
        return charm, talent

    def heat(self):
        # The three strongest owned anchors on air, each matching one of the scene's styles on
        # average (half the buffs); skills are left out.
        rooms = sorted((sum(self.anchor_value(a)) for a in self.anchors), reverse=True)[:3]
        hot = 1 + (PERSONAL_BUFF + DANCING_BUFF) / 200
        return sum(int(0.7 * v * hot) for v in rooms)

    def level_anchors(self):
        # Exchange rarity shards for the anchors' own, then raise the lowest anchor first.
        while True:
            best = None
            for a, (lvl, own) in self.anchors.items():
                nxt = self.tb.anchor_up.get(lvl + 1)
                if not nxt:
                    continue
                need_exp, need_sh = int(nxt["Experience"]), int(nxt["FragmentNum"])
                rar = int(self.tb.anchor[a]["Rarity"])
                if self.exp >= need_exp and own + self.rshards[rar] >= need_sh:
                    if best is None or lvl < best[1]:
                        best = (a, lvl, need_exp, need_sh, rar)
            if not best:
                return
            a, lvl, need_exp, need_sh, rar = best
            self.exp -= need_exp
            take = min(self.anchors[a][1], need_sh)
            self.anchors[a][1] -= take
            self.rshards[rar] -= need_sh - take
            self.anchors[a][0] += 1
            self.counts["anchor_ups"] += 1

    def broadcast(self):
        # The first platform: the formulas never pay more on a higher one (README).
        target = int(self.tb.platforms[0]["TargetHeatValue"])
        heat = self.heat()
        q = min(heat / target, 1.0)
        self.live_times += 1
        self.fans += add_fans(heat, target, self.fans, self.live_times)
        for kind, count, extra in self.tb.live_rewards:
            if kind == 2: self.diamonds += 3
            elif kind == 3: self.coins += int(q * count * len(self.buildings))
            elif kind == 7: self.give_random_shards(2)
            elif kind == 8: self.cash += int(q * count) * self.profit()
            else: self.grant([(kind, int(q * count), extra)])
        self.counts["broadcasts"] += 1

    # ---- investing ----
    def invest(self, seconds):
        steps_per_level = self.tb.invest_points * self.tb.invest_clicks
        budget = int(seconds / INVEST_STEP_SECONDS)
        while budget > 0:
            lvl = self.invest_level()
            price = invest_step_cash(lvl)
            if price > self.cash:
                return
            self.cash -= price
            self.invest_steps += 1
            budget -= 1
            if self.invest_steps % self.tb.invest_clicks == 0:
                self.exp += invest_exp_base(lvl) // 4
            if self.invest_steps % steps_per_level == 0:
                self.grant(self.tb.invest_level_rewards)
                self.counts["invest_levels"] += 1
                # One event a level; the two kinds alternate. A dispatch pays half unless the
                # sent anchor's style is wanted, then times her rarity: an SR anchor, wanted half
                # the time, is modelled as 1.5 times the row.
                if self.counts["invest_levels"] % 2:
                    self.grant(self.tb.choose_reward)
                else:
                    for kind, count, extra in self.tb.dispatch_reward:
                        self.grant([(kind, int(count * 1.5), extra)])

    # ---- missions ----
    def mission_met(self, cell):
        k = [int(x) for x in cell.split(",")]
        kind, target, extra = k[0], k[1], k[2:]
        c = self.counts
        if kind == 1: return target in self.buildings
        if kind == 2: return extra[0] in self.buildings and self.buildings[extra[0]][1] >= target
        if kind == 4: return max(l for l, _ in self.anchors.values()) >= target
        if kind in (5, 12): return c["broadcasts"] >= target
        if kind == 7: return self.office >= target
        if kind == 8: return extra[0] in self.buildings and self.buildings[extra[0]][0] >= target
        if kind == 9: return self.level >= target
        if kind == 10: return extra[0] in self.anchors and self.anchors[extra[0]][0] >= target
        if kind == 11: return self.profit() >= target
        if kind == 13: return self.invest_level() >= target
        if kind == 20: return c["invest_levels"] >= target
        if kind == 19:
            rar, lvl = extra
            return sum(1 for a, (l, _) in self.anchors.items() if int(self.tb.anchor[a]["Rarity"]) == rar and l >= lvl) >= target
        if kind == 21: return c["anchor_ups"] >= target
        if kind in (18, 26): return c["scouts"] >= target
        return True  # taps, seats, scenes, gifts, love: assumed done as they open

    def missions(self):
        while self.group in self.tb.group_reward:
            open_rows = [r for r in self.tb.main if int(r["Group"]) == self.group and r["Id"] not in self.mission_done]
            for r in open_rows:
                if self.mission_met(r["Mission"]):
                    self.mission_done.add(r["Id"])
                    self.grant(items(r["Rewards"]))
            if any(int(r["Group"]) == self.group and r["Id"] not in self.mission_done for r in self.tb.main):
                return
            self.grant(self.tb.group_reward[self.group])
            self.events.append(("group", self.group))
            if self.group == 6:
                self.anchors.setdefault(11, [1, 0])
            self.group += 1

    def scout(self):
        # Tickets are drawn at once; a card is an anchor's shards or EXP on average.
        while self.tickets > 0:
            self.tickets -= 1
            self.counts["scouts"] += 1
            self.give_random_shards(6)
            self.exp += 400

    # ---- a day ----
    def day(self, d, sessions):
        day_start = d * 86400
        start_counts = dict(self.counts)
        ads_left = self.args.ads
        last_end = getattr(self, "_last_end", None)
        self.free_stamina = max(self.free_stamina, FREE_STAMINA)  # the day's refill
        for hour, minutes in sessions:
            t0 = day_start + hour * 3600
            if last_end is not None and t0 - last_end > OFFLINE_MIN_S:
                self.cash += self.profit() * min(t0 - last_end, OFFLINE_MAX_S)
            self.regen(t0)
            if ads_left:
                for rewards, times in self.tb.ads:
                    self.grant(rewards, times)
                ads_left = False
            invest_left = self.args.invest_minutes * 60 * minutes / sum(m for _, m in sessions)
            for minute in range(minutes):
                now = t0 + minute * 60
                self.regen(now)
                self.cash += self.profit() * 60
                if self.free_stamina + self.paid_stamina > 0 and minute % BROADCAST_MINUTES == 0:
                    if self.free_stamina == FREE_STAMINA:
                        self.regen_stamp = now
                    if self.free_stamina > 0:
                        self.free_stamina -= 1
                    else:
                        self.paid_stamina -= 1
                    self.broadcast()
                if invest_left > 0 and minute % 5 == 4:
                    self.invest(min(invest_left, 300))
                    invest_left -= 300
                self.scout()
                self.level_anchors()
                self.buy_business()
                self.missions()
            last_end = t0 + minutes * 60
        self._last_end = last_end
        self.daily_missions(start_counts)

    def regen(self, now):
        if self.free_stamina >= FREE_STAMINA:
            return
        n = (now - self.regen_stamp) // FREE_STAMINA_REGEN_S
        if n > 0:
            add = min(FREE_STAMINA - self.free_stamina, n)
            self.free_stamina += add
            self.regen_stamp += add * FREE_STAMINA_REGEN_S

    def daily_missions(self, start):
        done = {k: self.counts[k] - start[k] for k in self.counts}
        points = 0
        for r in self.tb.daily:
            k = [int(x) for x in r["Mission"].split(",")]
            kind, target = k[0], k[1]
            ok = {1001: True, 3: True, 22: True,
                  5: done["broadcasts"] >= target, 23: done["hired"] >= target,
                  18: done["scouts"] >= target, 20: done["invest_levels"] >= target,
                  21: done["anchor_ups"] >= target}.get(kind, True)
            if ok:
                for kind_r, count, extra in items(r["Rewards"]):
                    if kind_r == 20:
                        points += count
                    else:
                        self.grant([(kind_r, count, extra)])
        for need, rewards in self.tb.daily_track:
            if points >= need:
                self.grant(rewards)
        self.daily_points = points


def run(args):
    tb = Tables(args.tables)
    p = Player(tb, args)
    sessions = [(int(h), int(m)) for h, m in (s.split(":") for s in args.sessions.split(","))]
    first = {}
    rows = []
    for d in range(args.days):
        p.events = []
        p.day(d, sessions)
        for what, n in p.events:
            first.setdefault((what, n), d + 1)
        rows.append((d + 1, p.level, len(p.buildings), p.office, p.profit(), p.fans, p.coins, p.permits,
                     p.diamonds, p.invest_level(), p.group, p.daily_points))
    return p, first, rows


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tables", default=os.path.join(ROOT, "data", "tables"))
    ap.add_argument("--days", type=int, default=120)
    ap.add_argument("--invest-minutes", type=int, default=20, help="minutes of investing a day")
    ap.add_argument("--sessions", default="8:60,14:30,20:30", help="HOUR:MINUTES of each daily session")
    ap.add_argument("--no-ads", dest="ads", action="store_false", help="watch no rewarded ad")
    ap.add_argument("--diamond-reserve", type=int, default=300, help="diamonds kept back from shortfall buys")
    ap.add_argument("--markdown", action="store_true", help="print the milestone table as markdown")
    ap.add_argument("--daily", action="store_true", help="also print one line per day")
    args = ap.parse_args()
    p, first, rows = run(args)
    if args.daily:
        print("day lvl bld office profit/s fans coins permits diamonds invest group dailypts")
        for r in rows:
            print(*r)
    lines = []
    for lvl in range(2, max(p.tb.user) + 1):
        lines.append(("player level %d" % lvl, first.get(("level", lvl))))
    for b in range(2, len(p.tb.bunlock) + 1):
        lines.append(("building %d unlocked" % b, first.get(("building", b))))
    for lvl in (5, 10, max(p.tb.blevel)):
        lines.append(("every building at level %d" % lvl, first.get(("every building", lvl))))
    for o in range(2, max(p.tb.clevel) + 1):
        lines.append(("head office level %d" % o, first.get(("office", o))))
    for g in sorted(p.tb.group_reward):
        lines.append(("mission group %d done" % g, first.get(("group", g))))
    if args.markdown:
        print("| milestone | day |\n|---|---|")
        for name, d in lines:
            print("| %s | %s |" % (name, d if d else "not in %d days" % args.days))
    else:
        for name, d in lines:
            print("%-28s %s" % (name, d if d else "-"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
