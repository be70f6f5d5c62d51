/*
 * Models a disk as numbered nodes of file contents plus two name tables: _live is what callers
 * see, _durable is what a crash leaves. File operations take the lock, then pass through Enter,
 * which counts them and may fail them. Writes change a node, name changes edit _live and join
 * _pending; FsyncFile copies a node's data to its synced copy, and FsyncDir replays the queue into
 * _durable. Crash rebuilds _live from _durable. The inspection and seeding methods skip Enter, so
 * they neither count as operations nor set off faults.
 */
#include "platform/storage/MemoryFileSystem.h"

#include <algorithm>
#include <set>

namespace QXGame::Platform {

const char* FsOpName(FsOp op) {
    switch (op) {
        case FsOp::Write: return "write";
        case FsOp::FsyncFile: return "fsync";
        case FsOp::Rename: return "rename";
        case FsOp::FsyncDir: return "fsyncdir";
        case FsOp::Read: return "read";
        case FsOp::List: return "list";
        case FsOp::Remove: return "remove";
        case FsOp::CreateDirectories: return "mkdirs";
        case FsOp::KindOf: return "stat";
    }
    return "unknown";
}

// The mutex cannot be copied, so the state is copied member by member under the source's lock. A
// member added to the class must be added here too, or copies start with its default value.
MemoryFileSystem::MemoryFileSystem(const MemoryFileSystem& other) : IFileSystem() {
    std::lock_guard lock(other._mutex);
    _nodes = other._nodes;
    _live = other._live;
    _durable = other._durable;
    _pending = other._pending;
    _faults = other._faults;
    _trace = other._trace;
    _nextNode = other._nextNode;
    _operationCount = other._operationCount;
    _deathAt = other._deathAt;
    _dead = other._dead;
}

// 'a/b/c' gives 'a/b'; a name without a slash gives the empty string, which List and FsyncDir
// accept as a folder.
std::string MemoryFileSystem::Parent(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Needs _mutex held, and runs once per operation before any node or name changes. A refused
// operation still counts.
std::optional<FsStatus> MemoryFileSystem::Enter(FsOp op, const std::string& path) {
    ++_operationCount;
    // The count already includes this call: after 5 operations CrashAtOperation(2) sets 7, so the
    // sixth passes and the seventh fails.
    if (_deathAt >= 0 && _operationCount >= _deathAt) {
        _dead = true;
        return FsStatus::Fail(FsCode::IoError, std::string("crashed before ") + FsOpName(op) + " '" + path + "'");
    }
    for (auto it = _faults.begin(); it != _faults.end(); ++it) {
        if (it->op != op) continue;
        // Only calls of the matching kind count down: with remaining 2, the first goes to 1 and
        // passes, the second reaches 0 and fails. The fault is then erased, so it fires once.
        if (--it->remaining == 0) {
            FsCode code = it->code;
            _faults.erase(it);
            return FsStatus::Fail(code, std::string("injected ") + FsCodeName(code) + " on " + FsOpName(op) + " '" +
                                            path + "'");
        }
    }
    return std::nullopt;
}

FsStatus MemoryFileSystem::WriteFile(const std::string& path, std::string_view data) {
    std::lock_guard lock(_mutex);
    auto fault = Enter(FsOp::Write, path);
    // A dead process writes nothing, while an injected fault carries on and leaves a partial file:
    // 7 bytes of data leave 3.
    if (fault && _dead) return *fault;
    std::string_view written = fault ? data.substr(0, data.size() / 2) : data;
    auto it = _live.find(path);
    int id;
    if (it == _live.end()) {
        id = _nextNode++;
        _nodes[id] = Node{};
        _live[path] = id;
        // Only a new name is queued. Overwriting reuses the node, which _durable may already point
        // to, so new bytes then need FsyncFile but no folder sync.
        _pending.push_back({NameOpKind::Link, {}, path, id});
    } else {
        id = it->second;
        if (_nodes[id].kind != FileKind::Regular) {
            return FsStatus::Fail(FsCode::IoError, "cannot create '" + path + "': not a regular file");
        }
    }
    Node& node = _nodes[id];
    node.data.assign(written);
    // The synced copy keeps the old contents until FsyncFile, so Crash can go back to them.
    node.dirty = true;
    if (fault) return *fault;
    _trace.push_back("write " + path);
    return FsStatus::Success();
}

FsStatus MemoryFileSystem::FsyncFile(const std::string& path) {
    std::lock_guard lock(_mutex);
    if (auto fault = Enter(FsOp::FsyncFile, path)) return *fault;
    auto it = _live.find(path);
    if (it == _live.end()) return FsStatus::Fail(FsCode::NotFound, "no file '" + path + "'");
    Node& node = _nodes[it->second];
    // The synced copy belongs to the node, not the name, so it holds through a later rename. The
    // name may still be pending and can be lost on its own.
    node.synced = node.data;
    node.dirty = false;
    _trace.push_back("fsync " + path);
    return FsStatus::Success();
}

FsStatus MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
    std::lock_guard lock(_mutex);
    if (auto fault = Enter(FsOp::Rename, from)) return *fault;
    auto it = _live.find(from);
    if (it == _live.end()) return FsStatus::Fail(FsCode::NotFound, "no file '" + from + "'");
    int id = it->second;
    _live.erase(it);
    // A file already at the target loses its live name, but its node stays in _nodes because
    // _durable may still point to it.
    _live[to] = id;
    _pending.push_back({NameOpKind::Rename, from, to, id});
    _trace.push_back("rename " + from + " -> " + to);
    return FsStatus::Success();
}

// Needs the lock held and operations in queue order: linking tmp and then renaming tmp to main
// leaves only main, while the reverse order would bring tmp back.
void MemoryFileSystem::ApplyDurable(const NameOp& op) {
    switch (op.kind) {
        case NameOpKind::Link: _durable[op.path] = op.node; break;
        case NameOpKind::Rename:
            _durable.erase(op.from);
            _durable[op.path] = op.node;
            break;
        case NameOpKind::Unlink: _durable.erase(op.path); break;
    }
}

FsStatus MemoryFileSystem::FsyncDir(const std::string& dir) {
    std::lock_guard lock(_mutex);
    if (auto fault = Enter(FsOp::FsyncDir, dir)) return *fault;
    std::vector<NameOp> rest;
    for (const NameOp& op : _pending) {
        // A rename between two folders is applied whole when either one is synced. Operations of
        // other folders stay queued in their order.
        bool inDir = Parent(op.path) == dir || (op.kind == NameOpKind::Rename && Parent(op.from) == dir);
        if (inDir) ApplyDurable(op);
        else rest.push_back(op);
    }
    _pending = std::move(rest);
    _trace.push_back("fsyncdir " + dir);
    return FsStatus::Success();
}

FsStatus MemoryFileSystem::ReadFile(const std::string& path, std::string& out, std::size_t maxBytes) {
    std::lock_guard lock(_mutex);
    // Cleared before anything can fail, so a failed read never leaves earlier contents in the
    // caller's string.
    out.clear();
    if (auto fault = Enter(FsOp::Read, path)) return *fault;
    auto it = _live.find(path);
    if (it == _live.end()) return FsStatus::Fail(FsCode::NotFound, "no file '" + path + "'");
    const Node& node = _nodes[it->second];
    if (node.kind != FileKind::Regular) return FsStatus::Fail(FsCode::IoError, "'" + path + "' is not a regular file");
    if (node.data.size() > maxBytes) return FsStatus::Fail(FsCode::TooLarge, "'" + path + "' over the limit");
    out = node.data;
    return FsStatus::Success();
}

FsStatus MemoryFileSystem::List(const std::string& dir, std::vector<std::string>& names) {
    std::lock_guard lock(_mutex);
    names.clear();
    if (auto fault = Enter(FsOp::List, dir)) return *fault;
    for (const auto& [path, id] : _live) {
        // Direct children only: for 'a', the path 'a/b' gives 'b', while 'a/c/d' has the parent
        // 'a/c' and is skipped. An unknown folder gives an empty list and success.
        if (Parent(path) == dir) names.push_back(path.substr(dir.empty() ? 0 : dir.size() + 1));
    }
    std::sort(names.begin(), names.end());
    return FsStatus::Success();
}

FsStatus MemoryFileSystem::Remove(const std::string& path) {
    std::lock_guard lock(_mutex);
    if (auto fault = Enter(FsOp::Remove, path)) return *fault;
    auto it = _live.find(path);
    if (it == _live.end()) return FsStatus::Fail(FsCode::NotFound, "no file '" + path + "'");
    // Queued before the erase, which invalidates the iterator that the node number is read from.
    _pending.push_back({NameOpKind::Unlink, {}, path, it->second});
    _live.erase(it);
    _trace.push_back("remove " + path);
    return FsStatus::Success();
}

FsStatus MemoryFileSystem::CreateDirectories(const std::string& dir) {
    std::lock_guard lock(_mutex);
    if (auto fault = Enter(FsOp::CreateDirectories, dir)) return *fault;
    return FsStatus::Success();
}

FsStatus MemoryFileSystem::KindOf(const std::string& path, FileKind& kind) {
    std::lock_guard lock(_mutex);
    kind = FileKind::Missing;
    if (auto fault = Enter(FsOp::KindOf, path)) return *fault;
    auto it = _live.find(path);
    if (it != _live.end()) kind = _nodes[it->second].kind;
    return FsStatus::Success();
}

void MemoryFileSystem::FailNext(FsOp op, int occurrence, FsCode code) {
    std::lock_guard lock(_mutex);
    // Enter decrements before it tests for 0, so an occurrence of 0 would step to -1 and never
    // fire; it is raised to 1.
    _faults.push_back({op, occurrence < 1 ? 1 : occurrence, code});
}

void MemoryFileSystem::CrashAtOperation(int n) {
    std::lock_guard lock(_mutex);
    _deathAt = _operationCount + (n < 1 ? 1 : n);
}

void MemoryFileSystem::Crash(CrashOptions options) {
    std::lock_guard lock(_mutex);
    std::size_t keep = std::min(options.keepPendingNameOps, _pending.size());
    for (std::size_t i = 0; i < keep; ++i) ApplyDurable(_pending[i]);
    _pending.clear();
    // _durable must be final by now, since the live names and the set of surviving nodes both come
    // from it.
    _live = _durable;

    std::set<int> alive;
    for (const auto& [path, id] : _durable) alive.insert(id);
    for (auto it = _nodes.begin(); it != _nodes.end();) {
        if (!alive.count(it->first)) {
            it = _nodes.erase(it);
            continue;
        }
        Node& node = it->second;
        if (node.dirty) {
            // For a node synced as 'old' and rewritten as 'newest', Lost gives 'old', Torn gives
            // 'new', Empty gives nothing and Kept gives 'newest'.
            switch (options.unsynced) {
                case UnsyncedData::Lost: node.data = node.synced; break;
                case UnsyncedData::Empty: node.data.clear(); break;
                case UnsyncedData::Torn: node.data.resize(node.data.size() / 2); break;
                case UnsyncedData::Kept: break;
            }
            // What survived now counts as being on disk, so another Crash without new writes
            // leaves it alone.
            node.synced = node.data;
            node.dirty = false;
        }
        ++it;
    }
    _faults.clear();
    _deathAt = -1;
    _dead = false;
}

bool MemoryFileSystem::Exists(const std::string& path) const {
    std::lock_guard lock(_mutex);
    return _live.count(path) != 0;
}

std::optional<std::string> MemoryFileSystem::Contents(const std::string& path) const {
    std::lock_guard lock(_mutex);
    auto it = _live.find(path);
    if (it == _live.end()) return std::nullopt;
    return _nodes.at(it->second).data;
}

std::vector<std::string> MemoryFileSystem::Paths() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> out;
    for (const auto& [path, id] : _live) out.push_back(path);
    return out;
}

void MemoryFileSystem::PutDurable(const std::string& path, std::string data) {
    std::lock_guard lock(_mutex);
    int id = _nextNode++;
    // Data and synced copy start equal and the name goes into both tables, so a crash right
    // afterwards changes nothing.
    _nodes[id] = Node{data, data, false, FileKind::Regular};
    _live[path] = id;
    _durable[path] = id;
}

}  // namespace QXGame::Platform

namespace QXGame::Platform {

void MemoryFileSystem::PutNonRegular(const std::string& path, FileKind kind) {
    std::lock_guard lock(_mutex);
    int id = _nextNode++;
    _nodes[id] = Node{{}, {}, false, kind};
    _live[path] = id;
    _durable[path] = id;
}

// Unlike KindOf, this cannot be made to fail by a fault or the death point.
FileKind MemoryFileSystem::KindAt(const std::string& path) const {
    std::lock_guard lock(_mutex);
    auto it = _live.find(path);
    return it == _live.end() ? FileKind::Missing : _nodes.at(it->second).kind;
}

}  // namespace QXGame::Platform
