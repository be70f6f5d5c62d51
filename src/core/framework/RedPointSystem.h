#pragma once
// Badge counts on a tree of named nodes addressed by '/'-separated paths (the templates of
// Constant::RedPointPath). A widget registers a listener and a count function on its node while
// it is shown; a feature that changed something calls Notify on the affected path, which
// recomputes that node and every node above it and tells the listeners whose count changed.
// A parent's count is the sum of its live children (those with a count function and a
// listener); its own function only counts while no child is live.
//
// Listeners are RedPointListener values with an identity (owner + handler, ListenerIdentity.h).
// A listener's count function belongs to the same owner: when a scene owner is destroyed its
// listeners are dropped and its count function is never called again.
//
// A listener removed while a notify is telling its node is not told any more in that notify.
// A sum that does not fit an int32 is held at the int32 limit it passed.
//
// Notify runs on every payment (the building badges), so it does not grow with the siblings it
// passes: a path is resolved to its node once (a table of whole paths, or a KnownPath that keeps
// its node) and each node keeps the running sum of its live children. A scene owner tells nobody
// when it is destroyed, so owner life is checked on the live children whose owner can die, but
// only when the scene has destroyed or deactivated something since the node's last check. What
// still grows: a noSpecificNum node reads its children up to the first positive partial sum.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/framework/ListenerIdentity.h"
#include "core/framework/Singleton.h"

namespace QXGame {

class RedPointSystem : public Singleton<RedPointSystem> {
public:
    static constexpr std::string_view RootTreeNodeName = "Root";

    using RedPointListener = Listener<int32_t>;
    using CountFunction = std::function<int32_t()>;

    class RedPointTreeNode {
    public:
        RedPointTreeNode(std::string name, RedPointTreeNode* parent);
        RedPointTreeNode(const RedPointTreeNode&) = delete;
        RedPointTreeNode& operator=(const RedPointTreeNode&) = delete;

        const std::string& Name() const { return _name; }
        RedPointTreeNode* Parent() const { return _parent; }
        // The last computed count.
        int32_t RedPointNum() const { return _count; }
        bool NoSpecificNum() const { return _noSpecificNum; }
        // The names from the root down to this node, joined with nothing between them.
        std::string GetPath() const;

        // The child of that name, or nullptr.
        RedPointTreeNode* FindChild(std::string_view name) const;
        // Children in creation order.
        const std::vector<std::unique_ptr<RedPointTreeNode>>& Children() const { return _children; }
        int32_t ListenerCount() const { return static_cast<int32_t>(_listeners.size()); }
        bool HasCountFunction() const { return static_cast<bool>(_countFunction); }
        // Counted by its parent: it has a count function and a listener.
        bool IsLive() const { return HasCountFunction() && !_listeners.empty(); }

    private:
        friend class RedPointSystem;
        struct Registration {
            RedPointListener listener;
            CountFunction count;
            // Set when it is taken off: a notify already telling the node skips it.
            bool removed = false;
        };
        using RegistrationPtr = std::shared_ptr<Registration>;

        RedPointTreeNode& GetOrAddChild(std::string_view name);
        // Forgets registrations of destroyed owners, and their count function with them.
        void DropDeadOwners();
        // The same for every live child whose owner can die without unregistering.
        void DropDeadOwnersOfChildren();
        // After the listener list changed: joins or leaves the parent's live children, and notes
        // whether any owner here can die without unregistering.
        void ListenersChanged();
        // Stores a new count, keeping the parent's running sum of live children right.
        void SetCount(int32_t count);
        // The sum of the live children (up to the first positive partial sum with noSpecificNum),
        // held within int32; false when no child is live.
        bool SumLiveChildren(int32_t& sum) const;

        std::string _name;
        RedPointTreeNode* _parent;
        // Place among the parent's children: the order siblings are summed in.
        size_t _index = 0;
        // A node named "Root" ends every walk up.
        bool _endsWalk;
        std::vector<std::unique_ptr<RedPointTreeNode>> _children;
        std::map<std::string, RedPointTreeNode*, std::less<>> _childByName;
        // The live children in creation order, and the exact sum of their counts.
        std::vector<RedPointTreeNode*> _liveChildren;
        int64_t _liveSum = 0;
        // The live children with a scene owner: the only ones a notify checks for dead owners.
        std::vector<RedPointTreeNode*> _mortalChildren;
        bool _inLiveChildren = false;
        bool _inMortalChildren = false;
        // Some owner here (a listener's or the count function's) is a scene owner.
        bool _mortal = false;
        // The scene's deactivation count when this node last checked its owners' lives.
        uint64_t _ownersCheckedAt = ~uint64_t{0};
        CountFunction _countFunction;
        ListenerOwner _countOwner;
        std::vector<RegistrationPtr> _listeners;
        int32_t _count = 0;
        bool _noSpecificNum = false;
    };

    // A path that keeps the node it resolves to, for a caller that notifies the same path often
    // (the building badges of every cash change): a notify through it skips the path lookup.
    class KnownPath {
    public:
        explicit KnownPath(std::string path) : _path(std::move(path)) {}
        const std::string& Path() const { return _path; }

    private:
        friend class RedPointSystem;
        std::string _path;
        mutable RedPointTreeNode* _node = nullptr;
        // The tree the node belongs to: a disposed tree's nodes are gone, so a new tree resolves again.
        mutable uint64_t _tree = 0;
    };

    RedPointSystem();

    // Registers on the path's node: its count function and noSpecificNum become these, and the
    // new listener alone is told the node's current count. `count` returns an int32, or a bool
    // (true counting 1).
    template <typename F>
    static void AddListener(std::string_view path, const RedPointListener& listener, F&& count,
                            bool noSpecificNum = false) {
        using Result = std::invoke_result_t<F&>;
        if constexpr (std::is_same_v<std::remove_cvref_t<Result>, bool>) {
            AddCounted(path, listener, [fn = std::forward<F>(count)]() mutable -> int32_t { return fn() ? 1 : 0; },
                       noSpecificNum);
        } else {
            static_assert(std::is_convertible_v<Result, int32_t>, "a count function returns an int32 or a bool");
            AddCounted(path, listener,
                       [fn = std::forward<F>(count)]() mutable -> int32_t { return static_cast<int32_t>(fn()); },
                       noSpecificNum);
        }
    }
    static void RemoveListener(std::string_view path, const RedPointListener& listener);
    // Recomputes the path's node and then each ancestor, up to the first node named "Root".
    static void Notify(std::string_view path);
    static void Notify(const KnownPath& path);

    RedPointTreeNode& GetOrAddRedPointTreeNode(std::string_view path);
    RedPointTreeNode& Root() { return _root; }

private:
    static void NotifyFrom(RedPointTreeNode& node);
    static void AddCounted(std::string_view path, const RedPointListener& listener, CountFunction count,
                           bool noSpecificNum);

    struct PathHash {
        using is_transparent = void;
        size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
    };

    RedPointTreeNode _root;
    // Unique per tree made in this process (KnownPath compares it).
    uint64_t _serial;
    // Whole path -> node. Nodes are never removed, so an entry never goes stale; the badges of
    // every cash change resolve their paths here instead of segment by segment.
    std::unordered_map<std::string, RedPointTreeNode*, PathHash, std::equal_to<>> _nodeByPath;
};

}  // namespace QXGame
