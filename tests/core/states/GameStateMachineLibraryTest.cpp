// The state-machine library the game states run on: nodes by type, the order of the node
// hooks, changes made from inside a node, and the blackboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/Log.h"
#include "platform/framework/StateMachine.h"

namespace QXGame::Platform {
namespace {

// Where the nodes write their hook calls. AddNode is called without arguments, so the nodes reach
// the list through this global. It is set only between SetUp and TearDown; a tracing hook run
// outside that span would go through a null pointer.
std::vector<std::string>* g_trace = nullptr;

// The machine holds one node per type, so the number is there to make distinct types out of one
// body. It also names the node in the trace: TracingNode<2> being entered writes "N2.enter".
template <int N>
class TracingNode : public StateNode {
public:
    void OnCreate(StateMachine& machine) override {
        _machine = &machine;
        g_trace->push_back(Name() + ".create");
    }
    void OnEnter() override { g_trace->push_back(Name() + ".enter"); }
    void OnUpdate() override { g_trace->push_back(Name() + ".update"); }
    void OnExit() override { g_trace->push_back(Name() + ".exit"); }
    std::string Name() const { return "N" + std::to_string(N); }
    StateMachine* _machine = nullptr;
};
using A = TracingNode<1>;
using B = TracingNode<2>;
using C = TracingNode<3>;

// Moves on to C from its own update; a change asked for on the way out is refused.
class Hopper : public StateNode {
public:
    void OnCreate(StateMachine& machine) override { _machine = &machine; }
    void OnUpdate() override {
        g_trace->push_back("hopper.update");
        // The change is carried out inside this call: the hopper's exit and C's enter both run
        // before it returns, which is why "hopper.after-change" comes after "N3.enter" in the
        // trace.
        _machine->ChangeNode<C>();
        g_trace->push_back("hopper.after-change");
    }
    void OnExit() override {
        g_trace->push_back("hopper.exit");
        // The refusal shows as a false return. It is kept in a field because the test can look at
        // it only after the update is over.
        refusedOnExit = !_machine->ChangeNode<A>();
    }
    StateMachine* _machine = nullptr;
    bool refusedOnExit = false;
};

class StateMachineLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { g_trace = &trace; }
    void TearDown() override { g_trace = nullptr; }
    std::vector<std::string> trace;
};

TEST_F(StateMachineLibraryTest, NodesRunTheirHooksInOrderAndTheOwnerComesBack) {
    int owner = 7;
    StateMachine machine(&owner);
    machine.AddNode<A>();
    machine.AddNode<B>();
    EXPECT_EQ(machine.Owner<int*>(), &owner);
    EXPECT_EQ(machine.Owner<std::string*>(), nullptr);  // asked as the wrong type
    EXPECT_FALSE(machine.IsRunning());

    ASSERT_TRUE(machine.Run<A>());
    machine.Update();
    ASSERT_TRUE(machine.ChangeNode<B>());
    machine.Update();
    ASSERT_TRUE(machine.ChangeNode<B>());  // the same node is left and entered again
    // AddNode creates a node at once, before anything runs. On a change the old node's exit comes
    // before the new node's enter, also when both are N2.
    EXPECT_EQ(trace, (std::vector<std::string>{"N1.create", "N2.create", "N1.enter", "N1.update", "N1.exit",
                                               "N2.enter", "N2.update", "N2.exit", "N2.enter"}));
    EXPECT_TRUE(machine.IsCurrent<B>());
    // Run counts as a change too: one run and two ChangeNode calls make 3.
    EXPECT_EQ(machine.ChangeCount(), 3);
    EXPECT_EQ(machine.NodeTypes().size(), 2u);

    // Stopping leaves the current node through its exit hook, so N2 gets the same way out as on a
    // change.
    machine.Stop();
    EXPECT_FALSE(machine.IsRunning());
    EXPECT_EQ(trace.back(), "N2.exit");
}

TEST_F(StateMachineLibraryTest, RefusesWhatWouldBreakIt) {
    StateMachine machine;
    ScopedLogCapture log;
    machine.AddNode<A>();
    EXPECT_EQ(machine.AddNode<A>(), nullptr);  // one node per type
    EXPECT_FALSE(machine.ChangeNode<A>());     // not running yet
    EXPECT_FALSE(machine.Run<B>());            // no such node
    ASSERT_TRUE(machine.Run<A>());
    EXPECT_FALSE(machine.Run<A>());            // runs already
    EXPECT_FALSE(machine.ChangeNode<C>());     // no such node
    EXPECT_TRUE(machine.IsCurrent<A>());
    // One error for each refused call above: the second A, the change before running, the run of
    // B, the second run and the change to C.
    EXPECT_EQ(log.Count(LogLevel::Error), 5);
    // C is only an alias, so the message names the real type, TracingNode<3>.
    EXPECT_TRUE(log.Contains("no node TracingNode<3> to change to"));
}

TEST_F(StateMachineLibraryTest, ANodeMayChangeTheNodeFromItsUpdateButNotFromItsExit) {
    StateMachine machine;
    machine.AddNode<A>();
    auto* hopper = machine.AddNode<Hopper>();
    machine.AddNode<C>();
    ScopedLogCapture log;
    machine.Run<Hopper>();
    machine.Update();
    EXPECT_TRUE(machine.IsCurrent<C>());
    EXPECT_TRUE(hopper->refusedOnExit);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "while a node is being left"));
    EXPECT_EQ(trace, (std::vector<std::string>{"N1.create", "N3.create", "hopper.update", "hopper.exit", "N3.enter",
                                               "hopper.after-change"}));
}

TEST_F(StateMachineLibraryTest, BlackboardKeepsNamedValuesOfAnyType) {
    StateMachine machine;
    Blackboard& board = machine.Blackboard();
    board.Set("To", 10008);
    board.Set("Scene", std::string("Assets/Business.scene"));
    EXPECT_EQ(board.Get<int>("To"), 10008);
    EXPECT_EQ(board.Get<std::string>("Scene"), "Assets/Business.scene");
    EXPECT_EQ(board.Get<std::string>("To"), "");  // wrong type: the default
    EXPECT_EQ(board.Get<int>("Missing"), 0);
    board.Set("To", 10306);  // replaced
    EXPECT_EQ(board.Get<int>("To"), 10306);
    // Removing one name leaves the others: "Scene" is still found below.
    board.Remove("To");
    EXPECT_FALSE(board.Has("To"));
    EXPECT_NE(board.Find("Scene"), nullptr);
}

}  // namespace
}  // namespace QXGame::Platform
