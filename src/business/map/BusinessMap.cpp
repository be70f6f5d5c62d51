/*
 * Spawns the business map from a pool, brings it in with a zoom-and-grow animation and ties its
 * markers to live business records. BusinessManager::Awake starts the spawn; its callback parents
 * the map and hands it the scene's camera, and from then on RefreshBuildingInfo makes the map
 * refresh its building markers. A marker takes its record, listeners and badge in OnSpawn and
 * gives them up in OnDeSpawn, so the two must stay paired, while button handlers are added in
 * OnInit. Markers hold raw pointers to records of the proxy they spawned with, which is why
 * despawning first compares that proxy with the current one. Taps change cash through
 * GameItemManager, and the register functions build the node trees whose names the lookups here
 * rely on.
 */
#include "business/map/BusinessMap.h"

#include <string>

#include "business/BusinessProxy.h"
#include "business/building/BuildingInfoUI.h"
#include "business/building/BusinessUIParts.h"
#include "business/map/BusinessShortfall.h"
#include "business/map/DragCamera2D.h"
#include "core/assets/PrefabObjectPoolManager.h"
#include "core/audio/SoundExtension.h"
#include "core/data/ProxyManager.h"
#include "core/framework/RedPointSystem.h"
#include "core/states/GameStateServices.h"
#include "core/tools/TransformExtension.h"
#include "platform/framework/GameEntry.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/scene/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "progression/MainMissionProxy.h"
#include "progression/UnifyMissionManager.h"
#include "tables/AtlasID.h"
#include "tables/Constant.h"
#include "ui/GameItemManager.h"
#include "ui/UIComponentExtend.h"
#include "ui/popup/Toast.h"
#include "ui/sprites/SpriteAtlasManager.h"
#include "ui/widgets/RedPoint.h"

namespace QXGame {

using Platform::GameObject;
using Platform::Vec2;
using Platform::Vec3;

namespace {

using BusinessUI::SetShown;

// Owned by the marker: once it is gone, its count is never asked for again.
template <class Marker>
RedPointSystem::RedPointListener BadgeListener(RedPoint* badge, Marker* owner) {
    // Adding and removing a badge each build a fresh listener with a new lambda, so the owner and
    // the name "MapBadge" have to be the same in both calls for the pair to match.
    return RedPointSystem::RedPointListener::Make(ListenerOwner::Of(owner), "MapBadge", [badge](int32_t count) {
        if (badge) badge->Refresh(RedPointType::Point, count);
    });
}

// One rising toast of `text` from the start point's place, rising by `rise` in 1 s.
Platform::Sequence RisingToast(GameObject& startPoint, float rise, const std::string& text) {
    // The toast is placed beside the start point, under the same parent, so both share one
    // anchored coordinate space. Without a parent the result is an empty sequence, which callers
    // test with IsValid before they chain on it.
    GameObject* parent = startPoint.Parent();
    if (!parent) return {};
    const Vec2 from = Platform::GetAnchoredPosition(startPoint);
    // Only y moves: a start point at (0, 20) with a rise of 100 gives a path from (0, 20) to (0,
    // 120).
    return ToastManager::Instance()->ToastSequence({from.x, from.y, 0.0f}, {from.x, from.y + rise, 0.0f}, text, *parent,
                                                   ToastManager::DefaultDuration, UnifyToastPrefab::DefaultAssetId);
}

}  // namespace

// ---- rising income text ----

std::string RisingIncomeText::Text(std::int64_t amount) { return "$" + GameItemManager::ConversionNumToString(amount); }

// Begins a fresh run, ending any earlier one first so that two chains never share the fields. The
// amount function is kept for the whole run and called once per cycle, so whatever it captures
// must stay valid until Stop.
void RisingIncomeText::Start(GameObject& startPoint, float rise, AmountFunc amount) {
    Stop();
    _startPoint = startPoint.Ref();
    _rise = rise;
    _amount = std::move(amount);
    _running = true;
    _cycles = 0;
    // A new token per run: the completion callback holds it weakly, and replacing or resetting it
    // makes callbacks of earlier runs do nothing.
    _generation = std::make_shared<int>(0);
    Cycle();
}

// Shows one toast and books the next from its completion, so the chain feeds itself without a
// per-frame update. It ends when the run is stopped, the start point is gone or no toast could be
// made.
void RisingIncomeText::Cycle() {
    GameObject* start = _startPoint.Get();
    if (!_running || !start) return;
    ++_cycles;
    // The amount is read here and not in Start, so a profit that rises from 100 to 150 during one
    // cycle shows as 150 in the next. A missing function counts as 0.
    _sequence = RisingToast(*start, _rise, Text(_amount ? _amount() : 0));
    if (!_sequence.IsValid()) return;
    std::weak_ptr<int> generation = _generation;
    // The text lives as long as its marker: the marker stops it before it goes.
    _sequence.OnComplete([this, generation] {
        if (!generation.expired() && _running) Cycle();
    });
}

// The order matters: the flag and the token are cleared before Complete, because completing runs
// the callback, which would otherwise start another cycle from inside Stop. A second call returns
// at once.
void RisingIncomeText::Stop() {
    if (!_running) return;
    _running = false;
    _generation.reset();
    if (_sequence.IsActive()) _sequence.Complete();
    _sequence = {};
}

// ---- building marker ----

BuildingInfo::BuildingState BuildingInfo::StateOf(const BuildingData& data) {
    // The first match wins, so the order is the priority: an unlocked record is Unlock whatever
    // the other checks say, and one that meets both CanUnlock and CanShowLock is CanUnlock.
    if (data.isUnlock) return BuildingState::Unlock;
    if (data.CanUnlock()) return BuildingState::CanUnlock;
    if (data.CanShowLock()) return BuildingState::Lock;
    return BuildingState::None;
}

// The path sits under the tab's "BusinessEnter" entry and ends in the numeric type, so type 3
// gives "BusinessEnter/BuildingInfo_3". Add and remove both build it from buildingType, which must
// therefore not change while the marker is spawned.
std::string BuildingInfo::BadgePath() const {
    return "BusinessEnter/BuildingInfo_" + std::to_string(static_cast<int32_t>(buildingType));
}

void BuildingInfo::OnInit(PrefabObjectPoolManager*) {
    if (auto* button = GetComponent<Platform::Button>()) {
        Platform::ComponentRef<BuildingInfo> self(this);
        // The handler goes through a component reference and not a bare this, so a click that
        // arrives after the marker is gone finds null and does nothing.
        button->onClick.AddListener([self] {
            if (BuildingInfo* marker = self.Get()) marker->OnClick();
        });
    }
}

void BuildingInfo::OnSpawn(PrefabObjectPoolManager*) {
    // The record of this run's proxy (a pooled map outlives a run in tests and tools).
    _business = ProxyManager::BusinessProxy();
    _data = _business ? &_business->GetBuildingData(static_cast<int32_t>(buildingType)) : nullptr;
    if (!_data) return;
    if (nameText) nameText->SetText(_data->GetBuildingName());
    // This event rewrites the level and staff texts and leaves the state alone; a change of state
    // comes through RefreshUI, from the map's event or from an unlock by tap.
    _data->RefreshInfoEvent.AddListener(EventAction<>::ListenerType::Bind(this, &BuildingInfo::RefreshUnlockUI));
    RefreshUI();
    const int32_t id = static_cast<int32_t>(buildingType);
    // The count function captures the id and not the record, and looks the proxy up on each call,
    // so it gives 0 when there is no proxy instead of reading a record that has gone.
    RedPointSystem::AddListener(BadgePath(), BadgeListener(redPoint, this), [id] {
        BusinessProxy* business = ProxyManager::BusinessProxy();
        return business ? business->BuildingInfoRedPoint(id) : 0;
    });
    // OnSpawn can return early without a record; the flag tells OnDeSpawn whether there is a badge
    // listener to remove.
    _badgeListening = true;
}

void BuildingInfo::OnDeSpawn(PrefabObjectPoolManager*) {
    // The rising text's amount function holds a raw pointer to the record, so the text stops
    // before the record is let go.
    _incomeText.Stop();
    // A proxy that went first took its records and their listeners with it.
    if (_business != ProxyManager::BusinessProxy()) _data = nullptr;
    if (_data) _data->RefreshInfoEvent.RemoveListener(EventAction<>::ListenerType::Bind(this, &BuildingInfo::RefreshUnlockUI));
    if (_badgeListening) RedPointSystem::RemoveListener(BadgePath(), BadgeListener(redPoint, this));
    _badgeListening = false;
    _data = nullptr;
    _business = nullptr;
}

// Works the state out from the record again and applies it. A hidden marker can come back, because
// the map's list keeps inactive markers and calls this on them too.
void BuildingInfo::RefreshUI() {
    if (!_data) return;
    const BuildingState state = StateOf(*_data);
    if (state == BuildingState::None) {
        _state = state;
        _incomeText.Stop();
        gameObject()->SetActive(false);
        return;
    }
    SwitchState(state);
}

// Applies one state to the marker's parts. It sets each part on every call and not just on a
// change, so it needs no knowledge of the previous state. _data must be set, which RefreshUI
// checks.
void BuildingInfo::SwitchState(BuildingState state) {
    _state = state;
    gameObject()->SetActive(true);
    SetShown(lockIcon, state == BuildingState::Lock);
    SetShown(hammerIcon, state == BuildingState::CanUnlock);
    SetShown(priceText, state == BuildingState::CanUnlock);
    SetShown(levelText, state == BuildingState::Unlock);
    SetShown(staffText, state == BuildingState::Unlock);
    GameObject* name = nameText ? nameText->gameObject() : nullptr;
    auto setNameY = [name](float y) {
        if (!name) return;
        Vec2 p = Platform::GetAnchoredPosition(*name);
        p.y = y;
        Platform::SetAnchoredPosition(*name, p);
    };
    // The name sits at y = 10 by default, above the second row of texts; Lock, which shows no such
    // texts, moves it to 0 below.
    setNameY(10.0f);
    switch (state) {
        case BuildingState::Unlock:
            RefreshUnlockUI();
            if (stateBackGround) ImageExtension::SetSprite(*stateBackGround, AtlasID::BusinessBuilding, "stateBackGround_Unlock");
            if (GameObject* start = incomeStart.Get()) {
                BuildingData* data = _data;
                // Start ends the earlier run first, so refreshing an unlocked marker restarts its
                // rising text and does not add a second one.
                _incomeText.Start(*start, IncomeRise, [data] { return data->GetTotalProfitPerSeconds(false); });
            }
            break;
        case BuildingState::CanUnlock:
            _incomeText.Stop();
            if (priceText) priceText->SetText(GameItemManager::ConversionNumToString(_data->GetUnlockNeedResource()));
            if (stateBackGround) ImageExtension::SetSprite(*stateBackGround, AtlasID::BusinessBuilding, "stateBackGround_Lock");
            break;
        case BuildingState::Lock:
            _incomeText.Stop();
            setNameY(0.0f);
            if (stateBackGround) ImageExtension::SetSprite(*stateBackGround, AtlasID::BusinessBuilding, "stateBackGround_Lock");
            break;
        case BuildingState::None: break;
    }
}

void BuildingInfo::RefreshUnlockUI() {
    if (!_data) return;
    if (levelText) levelText->SetText(std::to_string(_data->level));
    if (staffText) staffText->SetText(std::to_string(_data->hireStaffCount));
}

// Acts on the state last shown, not on a newly computed one, so a tap does what the player sees on
// the marker.
void BuildingInfo::OnClick() {
    if (!_data) return;
    switch (_state) {
        case BuildingState::Lock: {
            const DRBuildingUnlock* row = _data->GetDRBuildingUnlock();
            GlobalToast::Toast("Reach" + (row ? row->InvestLevelToUnlock : std::string()), 0.0f, 600.0f,
                               UnifyToastPrefab::PlainAssetId);
            break;
        }
        case BuildingState::CanUnlock: {
            const int64_t price = _data->GetUnlockNeedResource();
            const int64_t cash = GameItemManager::GetItemCount(GameItemType::Cash);
            // The price itself is enough: with a price of 500, 500 cash unlocks and leaves 0,
            // while 499 opens the shortfall and takes nothing.
            if (cash >= price) {
                GameItemManager::ReduceItem(GameItemType::Cash, price);
                GameItemManager::NotifyItem(GameItemType::Cash);
                _data->Unlock();
                // Run after Unlock so that the state is computed from the changed record: the
                // price and hammer give way to level and staff, and the income text starts.
                RefreshUI();
            } else {
                BusinessShortfall::Open(GameItemType::Cash, cash, price);
                GlobalToast::Toast("Cash is not enough", 0.0f, 600.0f, UnifyToastPrefab::PlainAssetId);
            }
            break;
        }
        case BuildingState::Unlock: BuildingInfoUI::OpenUI(buildingType); break;
        case BuildingState::None: break;
    }
}

// ---- company marker ----

void CompanyInfo::OnInit(PrefabObjectPoolManager*) {
    Platform::ComponentRef<CompanyInfo> self(this);
    // One helper wires each of the three buttons. A null node or a node without a Button is
    // skipped, so a layout may leave one out.
    auto bind = [self](GameObject* node, void (CompanyInfo::*handler)()) {
        auto* button = node ? node->GetComponent<Platform::Button>() : nullptr;
        if (!button) return;
        button->onClick.AddListener([self, handler] {
            if (CompanyInfo* company = self.Get()) (company->*handler)();
        });
    };
    bind(companyImage ? companyImage->gameObject() : nullptr, &CompanyInfo::OnClick_AreaButton);
    bind(infoBackGround.Get(), &CompanyInfo::OnClick_AreaButton);
    bind(stateBackGroundButton.Get(), &CompanyInfo::OnClick_StateBackGroundButton);
}

void CompanyInfo::OnSpawn(PrefabObjectPoolManager*) {
    _business = ProxyManager::BusinessProxy();
    if (!_business) return;
    // The record is set before RefreshUI and the badge listener, since RefreshUI does nothing
    // without it.
    _data = &_business->GetCompanyData();
    _data->LevelUpgradeAction.AddListener(EventAction<>::ListenerType::Bind(this, &CompanyInfo::RefreshUI));
    RefreshUI();
    CheckTapGuide();
    RedPointSystem::AddListener(Constant::RedPointPath::CompanyInfo, BadgeListener(redPoint, this), [] {
        BusinessProxy* proxy = ProxyManager::BusinessProxy();
        return proxy ? proxy->CompanyRedPoint() : 0;
    });
    _badgeListening = true;
}

void CompanyInfo::OnDeSpawn(PrefabObjectPoolManager*) {
    // Completing a tap text removes it from the list: stop a copy.
    const auto texts = _tapTexts;
    for (const auto& text : texts)
        if (text->IsActive()) text->Complete();
    _tapTexts.clear();
    _autoText.Stop();
    ForgetTapGuide();
    if (_business != ProxyManager::BusinessProxy()) _data = nullptr;
    if (_data) _data->LevelUpgradeAction.RemoveListener(EventAction<>::ListenerType::Bind(this, &CompanyInfo::RefreshUI));
    _data = nullptr;
    _business = nullptr;
    if (_badgeListening) RedPointSystem::RemoveListener(Constant::RedPointPath::CompanyInfo, BadgeListener(redPoint, this));
    _badgeListening = false;
}

// Takes up the tap guide only while the latest main mission is the first one and unfinished. The
// mission is remembered so that later refreshes check this same record, even if another mission
// has become the latest.
void CompanyInfo::CheckTapGuide() {
    MainMissionProxy* missions = ProxyManager::MainMissionProxy();
    MainMissionData* latest = missions ? missions->GetLatestMainMissionData() : nullptr;
    if (!latest || latest->id != TapGuideMissionId || latest->IsFinish()) return;
    _watchedMission = latest;
    // The finger hooks may be empty, so each is tested before use; the mission is watched either
    // way.
    if (RegisterClickCompanyFinger && companyImage) RegisterClickCompanyFinger(*companyImage->gameObject());
    missions->RefreshMainMissionEvent.AddListener(EventAction<>::ListenerType::Bind(this, &CompanyInfo::OnMainMissionRefresh));
}

void CompanyInfo::OnMainMissionRefresh() {
    if (!_watchedMission || !_watchedMission->IsFinish()) return;
    // The watch ends before the guide starts, so a further mission refresh finds nothing watched
    // and cannot start the guide twice.
    ForgetTapGuide();
    GameStateServices::Guide(ClickMainMissionEnterIconGuide);
}

// Undoes CheckTapGuide: the listener goes and so does the finger. With no mission watched it
// returns at once, so it can be called from both the finished mission and the despawn.
void CompanyInfo::ForgetTapGuide() {
    if (!_watchedMission) return;
    _watchedMission = nullptr;
    if (MainMissionProxy* missions = ProxyManager::MainMissionProxy())
        missions->RefreshMainMissionEvent.RemoveListener(
            EventAction<>::ListenerType::Bind(this, &CompanyInfo::OnMainMissionRefresh));
    if (DespawnClickCompanyFinger) DespawnClickCompanyFinger();
}

void CompanyInfo::RefreshUI() {
    if (!_data) return;
    if (companyImage) {
        ImageExtension::SetSprite(*companyImage, AtlasID::BusinessBuilding, "Company_" + std::to_string(_data->GetCompanyStyle()));
        // Resizes the picture to the sprite just set, so it has to follow SetSprite.
        companyImage->SetNativeSize();
    }
    // A running text is left alone, so a level upgrade does not cut it off; the new profit shows
    // from the next cycle. This text only displays the amount and adds no cash.
    if (_data->CanAutoClick() && !_autoText.Running())
        if (GameObject* start = incomeStart.Get()) {
            CompanyData* data = _data;
            _autoText.Start(*start, IncomeRise, [data] { return data->GetClickProfit(false); });
        }
}

void CompanyInfo::OnClick_AreaButton() {
    if (!_data) return;
    // Read once, so the amount on the text and the cash added below are the same.
    const int64_t profit = _data->GetClickProfit(false);
    if (GameObject* start = incomeStart.Get()) {
        auto text = std::make_shared<Platform::Sequence>(RisingToast(*start, IncomeRise, RisingIncomeText::Text(profit)));
        if (text->IsValid()) {
            // Unlike the automatic text, taps may overlap: each has its own sequence, held in this
            // list until it completes.
            _tapTexts.push_back(text);
            Platform::ComponentRef<CompanyInfo> self(this);
            // The callback is stored with the sequence, so it refers to it weakly; a shared
            // pointer here would make the sequence keep itself alive.
            std::weak_ptr<Platform::Sequence> weak = text;
            text->OnComplete([self, weak] {
                CompanyInfo* company = self.Get();
                std::shared_ptr<Platform::Sequence> done = weak.lock();
                if (company && done) std::erase(company->_tapTexts, done);
            });
        }
    }
    BusinessUI::PlaySound(ClickSoundId);
    // Outside the text's branch on purpose of payment: the tap pays and counts for the mission
    // even when no start point or toast is available.
    GameItemManager::AddItem(GameItemType::Cash, profit);
    GameItemManager::NotifyItem(GameItemType::Cash);
    UnifyMissionManager::DoUnifyMission(UnifyMissionType::ClickCompany, 1);
}

void CompanyInfo::OnClick_StateBackGroundButton() {
    if (GameEntry::UI) UIComponentExtend::OpenUIForm(*GameEntry::UI, UIFormType::CompanyUpgradeUI);
}

// ---- the map ----

CompanyInfo* BusinessModule::Company() const { return gameObject()->GetComponentInChildren<CompanyInfo>(true); }

// Returns the first marker of the type, or nullptr when the map has none.
BuildingInfo* BusinessModule::FindBuilding(BuildingType type) const {
    for (BuildingInfo* b : _buildings)
        if (b->buildingType == type) return b;
    return nullptr;
}

void BusinessModule::OnInit(PrefabObjectPoolManager* manager) {
    QXPoolObjectBase::OnInit(manager);
    // The true argument includes inactive markers, without which a building hidden now could not
    // be refreshed into view later. The list's order also sets the order of the show animation.
    _buildings = gameObject()->GetComponentsInChildren<BuildingInfo>(true);
}

void BusinessModule::OnSpawn(PrefabObjectPoolManager* manager) {
    QXPoolObjectBase::OnSpawn(manager);
    _events.AddListener(Constant::Event::RefreshBuildingInfo,
                        EventManager::EventDelegate::Bind(this, &BusinessModule::OnRefreshBuildingInfo));
    PlayShowAnimation();
}

void BusinessModule::OnDeSpawn(PrefabObjectPoolManager* manager) {
    // Kill(false) stops the animation where it is, which can leave markers part-grown; the next
    // play sets their scale to zero before growing them.
    if (_showAnimation.IsActive()) _showAnimation.Kill(false);
    _showAnimation = {};
    _events.RemoveAllListener();
    QXPoolObjectBase::OnDeSpawn(manager);
}

void BusinessModule::OnRefreshBuildingInfo(const CustomEventArgs*) {
    for (BuildingInfo* b : _buildings) b->RefreshUI();
}

// Plays from the beginning on each call, dropping a running animation. OnSpawn calls it first, and
// the manager again when it has a camera, since the zoom is skipped while mapCamera is null.
void BusinessModule::PlayShowAnimation() {
    if (_showAnimation.IsActive()) _showAnimation.Kill(false);
    namespace T = Platform::Tweens;
    _showAnimation = T::NewSequence();
    if (GameObject* back = companyBackGround.Get()) {
        back->SetLocalScale(Vec3{});
        _showAnimation.Append(T::LocalScale(*back, 1.0f, ShowDuration));
    }
    if (Platform::Camera* camera = mapCamera) {
        camera->orthographicSize = CameraSizeFrom;
        Platform::ComponentRef<Platform::Camera> cam(camera);
        // Join runs the zoom alongside the background's growth, both over 0.5 s. The view size
        // falls from 10.68 to 8.46, so the camera closes in.
        _showAnimation.Join(T::FromTo(
            [cam](float size) {
                if (Platform::Camera* c = cam.Get()) c->orthographicSize = size;
            },
            CameraSizeFrom, CameraSizeTo, ShowDuration));
    }
    for (size_t i = 0; i < _buildings.size(); ++i) {
        GameObject& marker = *_buildings[i]->gameObject();
        marker.SetLocalScale(Vec3{});
        // Insert places each marker at its own time from the sequence's start, so they overlap:
        // marker 0 grows from 0 to 0.5 s, marker 5 from 0.30 to 0.80 s.
        _showAnimation.Insert(static_cast<float>(i) * ShowStagger, T::LocalScale(marker, 1.0f, ShowDuration));
    }
}

// ---- the scene's manager ----

void BusinessManager::Awake() {
    PrefabObjectPoolManager* pools = PrefabObjectPoolManager::Instance();
    if (!pools) return;
    // The spawn may finish after the scene has been left, so the callback checks through this
    // reference that the manager still exists.
    Platform::ComponentRef<BusinessManager> self(this);
    _unitData = pools->SpawnAsync<BusinessModule>(BusinessModule::AssetId, [self](BusinessModule* module) {
        BusinessManager* manager = self.Get();
        if (!manager || !module) return;
        manager->_module = module;
        GameObject& node = *module->gameObject();
        node.SetParent(manager->gameObject(), false);
        node.SetName("BusinessModule");
        TransformExtension::ResetOrigin(&node);
        GameObject* root = manager->gameObject()->Parent();
        // The camera is a sibling of the manager, found by name under their common parent; the
        // name must match the one given in RegisterScene.
        if (GameObject* camera = root ? root->Find("Main Camera").Get() : nullptr) {
            module->mapCamera = camera->GetComponent<Platform::Camera>();
            // The show animation began at the spawn, before the camera was known.
            module->PlayShowAnimation();
        }
    });
}

void BusinessManager::OnDestroy() {
    // Gives the map back through the spawn's handle and not through _module, which stays null
    // until the spawn callback has run.
    if (_unitData)
        if (PrefabObjectPoolManager* pools = PrefabObjectPoolManager::Instance()) pools->DeSpawnAsync(*_unitData);
    _unitData.reset();
    _module = nullptr;
}

// ---- templates ----

namespace {

// The dot starts hidden and is handed to the badge as its point, so nothing shows before the first
// count arrives. The path may be nested, as with the company's badge under its upgrade button.
RedPoint* BuildBadge(GameObject& parent, std::string_view path) {
    using namespace Platform;
    auto& badge = UIBuild::Widget<RedPoint>(parent, path);
    GameObject& dot = UIBuild::Node(*badge.gameObject(), "Point");
    dot.AddComponent<Image>();
    badge.point = dot.Ref();
    dot.SetActive(false);
    return &badge;
}

void SetRect(GameObject& node, Vec2 position, Vec2 size) {
    auto* rect = node.GetComponent<Platform::RectTransform>();
    if (!rect) return;
    rect->SetAnchoredPosition(position);
    rect->sizeDelta = size;
}

void BuildBuildingMarker(GameObject& buildings, BuildingType type, int32_t index) {
    using namespace Platform;
    GameObject& marker = UIBuild::Node(buildings, BuildingTypeName(type));
    // Two columns climbing up the map.
    SetRect(marker, {index % 2 == 0 ? -1.6f : 1.6f, 3.0f + 2.6f * static_cast<float>(index)}, {2.8f, 2.2f});
    auto* info = marker.AddComponent<BuildingInfo>();
    info->buildingType = type;
    info->stateBackGround = marker.AddComponent<Image>();
    marker.AddComponent<Button>();
    info->lockIcon = UIBuild::Widget<Image>(marker, "LockIcon").gameObject()->Ref();
    info->hammerIcon = UIBuild::Widget<Image>(marker, "HammerIcon").gameObject()->Ref();
    info->priceText = &UIBuild::Widget<Text>(marker, "PriceText");
    info->levelText = &UIBuild::Widget<Text>(marker, "LevelText");
    info->staffText = &UIBuild::Widget<Text>(marker, "StaffText");
    info->nameText = &UIBuild::Widget<Text>(marker, "NameText");
    info->redPoint = BuildBadge(marker, "RedPoint");
    info->incomeStart = UIBuild::Node(marker, "IncomeStart").Ref();
    // These parts stop taking raycasts, so a tap on an icon or text reaches the marker's own
    // image, which shares its object with the Button. The names must be those created above, as
    // the result of Find is used without a check.
    for (const char* part : {"LockIcon", "HammerIcon", "PriceText", "LevelText", "StaffText", "NameText", "RedPoint"})
        if (auto* g = marker.Find(part).Get()->GetComponent<Graphic>()) g->raycastTarget = false;
}

}  // namespace

void BusinessModule::RegisterTemplate() {
    Platform::PrefabRegistry::Register(std::string(AssetPath), [](GameObject& root) {
        using namespace Platform;
        root.AddComponent<RectTransform>();
        // The map's markers are UI on a canvas in the world, drawn under every form.
        root.AddComponent<Canvas>();
        root.AddComponent<GraphicRaycaster>();
        auto* module = root.AddComponent<BusinessModule>();
        auto& back = UIBuild::Widget<Image>(root, "CompanyBackGround");
        back.raycastTarget = false;
        module->companyBackGround = back.gameObject()->Ref();

        GameObject& companyNode = UIBuild::Node(root, "CompanyInfo");
        auto* company = companyNode.AddComponent<CompanyInfo>();
        auto& picture = UIBuild::Widget<Image>(companyNode, "CompanyImage");
        // Same path as the picture, because CompanyInfo::OnInit looks for the Button on the
        // picture's own object.
        UIBuild::Widget<Button>(companyNode, "CompanyImage");
        company->companyImage = &picture;
        UIBuild::Widget<Image>(companyNode, "InfoBackGround");
        company->infoBackGround = UIBuild::Widget<Button>(companyNode, "InfoBackGround").gameObject()->Ref();
        SetRect(*company->infoBackGround.Get(), {0.0f, -1.2f}, {3.0f, 0.6f});
        UIBuild::Widget<Image>(companyNode, "StateBackGroundButton");
        company->stateBackGroundButton = UIBuild::Widget<Button>(companyNode, "StateBackGroundButton").gameObject()->Ref();
        SetRect(*company->stateBackGroundButton.Get(), {1.8f, 0.8f}, {0.8f, 0.8f});
        company->redPoint = BuildBadge(companyNode, "StateBackGroundButton/RedPoint");
        company->incomeStart = UIBuild::Node(companyNode, "IncomeStart").Ref();

        GameObject& buildings = UIBuild::Node(root, "Buildings");
        // Both end ids are included, and the index counts from 0 at the first id, so positions
        // depend on the place in the range and not on the id's value.
        for (int32_t id = kFirstBuildingId; id <= kLastBuildingId; ++id)
            BuildBuildingMarker(buildings, static_cast<BuildingType>(id), id - kFirstBuildingId);
    });
}

void BusinessManager::RegisterScene() {
    Platform::PrefabRegistry::Register(std::string(Constant::Scene::BusinessScene), [](GameObject& root) {
        using namespace Platform;
        GameObject& cameraNode = *root.GetScene().Create("Main Camera", root.Ref()).Get();
        auto* camera = cameraNode.AddComponent<Camera>();
        camera->orthographic = true;
        // The resting size, which holds until the map arrives and its animation sets the larger
        // starting size.
        camera->orthographicSize = BusinessModule::CameraSizeTo;
        auto* drag = cameraNode.AddComponent<DragCamera2D>();
        drag->boundary = CameraBoundary;
        // Created after the camera and under the same root, where the manager's spawn callback
        // looks for "Main Camera".
        GameObject& manager = *root.GetScene().Create("BusinessManager", root.Ref()).Get();
        manager.AddComponent<BusinessManager>();
    });
}

}  // namespace QXGame
