/*
 * Imitates an ad service by recording calls, keeping a small state per unit and posting each
 * result to a callback queue for a later frame. A load sets a unit ready, a show spends that and
 * puts the unit on screen, and the hidden event takes it off again. Outcomes scripted beforehand
 * are used up by the loads and shows that follow; without one, both succeed. Handlers are looked
 * up when an event is delivered, not when it is posted.
 */
#include "platform/sdk/AdSdk.h"

namespace QXGame::Platform {

StandInAdSdk::StandInAdSdk(Host& host) : _queue(host) {}

void StandInAdSdk::Initialize(const std::string& appId, const std::string& appKey) {
    (void)appKey;  // never recorded: it is a secret of the deployment
    Record("initialize " + appId);
    _queue.Post(1, [this] {
        // Set at delivery, so IsInitialized is still false when Initialize returns but already
        // true inside the handler.
        _initialized = true;
        if (_events.sdkInitialized) _events.sdkInitialized(Configuration());
    });
}

bool StandInAdSdk::Ready(const std::string& unit) const {
    auto it = _units.find(unit);
    // A new load may finish while the previous ad is still showing; the unit then counts as ready
    // only once that ad is hidden.
    return it != _units.end() && it->second.ready && !it->second.onScreen;
}

AdInfo StandInAdSdk::Info(const std::string& unit, const Unit& u) const {
    AdInfo info;
    info.adUnitIdentifier = unit;
    info.adFormat = u.rewarded ? "REWARDED" : "INTER";
    info.networkName = _network;
    info.networkPlacement = _network + "-" + unit;
    // Holds the placement of the latest show, so it is empty in the events of a unit's first load.
    info.placement = u.placement;
    info.revenue = _revenue;
    info.revenuePrecision = "exact";
    info.mediationId = "standin-" + unit;
    info.mediationPlacementId = "standin-placement";
    info.countryCode = _countryCode;
    info.currency = "USD";
    return info;
}

void StandInAdSdk::ScriptLoads(LoadOutcome outcome, int32_t times, Kind kind) {
    for (int32_t i = 0; i < times; ++i) _loads.emplace_back(kind, outcome);
}

void StandInAdSdk::ScriptNextShow(ShowOutcome outcome) {
    if (outcome == ShowOutcome::NoFill) {
        // Whatever is loaded is gone, and the network has nothing for the next request.
        for (auto& [name, unit] : _units)
            if (unit.rewarded) unit.ready = false;
        // Goes to the front to come before outcomes scripted earlier: with Ok already queued, the
        // next rewarded load gets NoFill and the one after it Ok.
        _loads.emplace_front(Kind::Rewarded, LoadOutcome::NoFill);
        return;
    }
    _nextShow = outcome;
}

void StandInAdSdk::SetImpression(double revenue, std::string networkName) {
    _revenue = revenue;
    _network = std::move(networkName);
}

void StandInAdSdk::Load(const std::string& unit, bool rewarded) {
    Record(std::string("load ") + (rewarded ? "rewarded " : "interstitial ") + unit);
    Unit& u = _units[unit];
    u.rewarded = rewarded;
    // The repeated call is recorded, but it posts nothing, so one set of events answers both.
    if (u.loading) return;  // one load at a time per unit
    u.loading = true;
    _queue.Post(1, [this, unit, rewarded] {
        Unit& u = _units[unit];
        // Cleared before the handlers run, so a loadFailed handler can start the next load at
        // once.
        u.loading = false;
        LoadOutcome outcome = LoadOutcome::Ok;
        const Kind kind = rewarded ? Kind::Rewarded : Kind::Interstitial;
        // Takes the first entry that fits and leaves the others in order. With (Interstitial,
        // Fail) then (Any, NoFill) queued, a rewarded load gets NoFill and the Fail waits for an
        // interstitial.
        for (auto it = _loads.begin(); it != _loads.end(); ++it)
            if (it->first == Kind::Any || it->first == kind) {
                outcome = it->second;
                _loads.erase(it);
                break;
            }
        AdFormatEvents& ev = EventsOf(rewarded);
        if (outcome == LoadOutcome::Ok) {
            u.ready = true;
            u.lastLoad = std::vector<AdInfo>{};
            if (!_emptyInfoNext) u.lastLoad->push_back(Info(unit, u));
            _emptyInfoNext = false;
            if (ev.loaded) ev.loaded(unit, Info(unit, u));
        } else {
            u.ready = false;
            // An empty list says that a load finished with no ads to name, unlike nullopt, which
            // says none has finished. A failed load uses up _emptyInfoNext too.
            u.lastLoad = std::vector<AdInfo>{};
            _emptyInfoNext = false;
            const AdErrorInfo error = outcome == LoadOutcome::NoFill ? AdErrorInfo{204, "NoFill", "No ad to show"}
                                                                     : AdErrorInfo{-1, "Unspecified", "Load failed"};
            if (ev.loadFailed) ev.loadFailed(unit, error);
        }
        if (ev.loadFinished) ev.loadFinished(unit);
    });
}

void StandInAdSdk::Show(const std::string& unit, const std::string& placement, bool rewarded) {
    Record(std::string("show ") + (rewarded ? "rewarded " : "interstitial ") + unit + " " + placement);
    Unit& u = _units[unit];
    ShowOutcome outcome = _nextShow.value_or(ShowOutcome::Watched);
    // Used up even if the show then fails because the unit is not ready.
    _nextShow.reset();
    if (!u.ready || u.onScreen) outcome = ShowOutcome::Fail;
    u.placement = placement;
    // Taken after the placement is stored and copied into each event, so a later SetImpression
    // does not change a show already under way.
    const AdInfo info = Info(unit, u);
    AdFormatEvents& ev = EventsOf(rewarded);
    // A failed show leaves ready and onScreen alone, so a loaded ad can still be shown afterwards.
    if (outcome == ShowOutcome::Fail) {
        _queue.Post(1, [&ev, unit, info] {
            if (ev.displayFailed) ev.displayFailed(unit, {-23, "FullscreenAdAlreadyShowing", "Failed to display ad"}, info);
        });
        return;
    }
    u.ready = false;
    // Set at the request, not at the displayed event, so a second Show in the same frame fails.
    u.onScreen = true;
    _queue.Post(1, [&ev, unit, info] {
        if (ev.displayed) ev.displayed(unit, info);
    });
    // Next free frame after displayed. A paid video with a doubled reward is paid on 2, rewarded
    // on 3 and 4 and hidden on 5; an unpaid one closed early is hidden on 2.
    int32_t frame = 2;
    if (_pays)
        _queue.Post(frame++, [&ev, unit, info] {
            if (ev.revenuePaid) ev.revenuePaid(unit, info);
        });
    if (rewarded && outcome == ShowOutcome::Watched) {
        const int32_t times = _duplicateReward ? 2 : 1;
        // Cleared only here, so the doubling stays armed through interstitials and videos closed
        // early.
        _duplicateReward = false;
        for (int32_t i = 0; i < times; ++i)
            _queue.Post(frame++, [&ev, unit, info] {
                if (ev.rewardReceived) ev.rewardReceived(unit, {"reward", 1}, info);
            });
    }
    _queue.Post(frame, [this, &ev, unit, info] {
        // Taken off screen before the handler runs, so a hidden handler can show an ad that was
        // loaded meanwhile.
        _units[unit].onScreen = false;
        if (ev.hidden) ev.hidden(unit, info);
    });
}

void StandInAdSdk::Click(const std::string& unit) {
    auto it = _units.find(unit);
    if (it == _units.end() || !it->second.onScreen) return;
    AdFormatEvents& ev = EventsOf(it->second.rewarded);
    const AdInfo info = Info(unit, it->second);
    _queue.Post(1, [&ev, unit, info] {
        if (ev.clicked) ev.clicked(unit, info);
    });
}

void StandInAdSdk::CreateView(const std::string& unit, bool banner) {
    Record(std::string(banner ? "create banner " : "create mrec ") + unit);
    // Views get no entry in _units, so creating one does not give LatestLoadInfo anything to
    // return.
    _queue.Post(1, [this, unit, banner] {
        AdInfo info;
        info.adUnitIdentifier = unit;
        info.adFormat = banner ? "BANNER" : "MREC";
        info.networkName = _network;
        AdFormatEvents& ev = banner ? _events.banner : _events.mrec;
        if (ev.loaded) ev.loaded(unit, info);
    });
}

void StandInAdSdk::SetBannerBackgroundColor(const std::string& unit, float r, float g, float b, float a) {
    Record("banner colour " + unit + " " + std::to_string(r + g + b + a));
}

void StandInAdSdk::PayBanner(const std::string& unit) {
    AdInfo info;
    info.adUnitIdentifier = unit;
    info.adFormat = "BANNER";
    info.networkName = _network;
    info.revenue = _revenue;
    _queue.Post(1, [this, unit, info] {
        if (_events.banner.revenuePaid) _events.banner.revenuePaid(unit, info);
    });
}

std::optional<std::vector<AdInfo>> StandInAdSdk::LatestLoadInfo(const std::string& unit) const {
    auto it = _units.find(unit);
    // A known unit also gives nullopt until its first load finishes; during a reload the previous
    // result stays.
    if (it == _units.end()) return std::nullopt;
    return it->second.lastLoad;
}

}  // namespace QXGame::Platform
