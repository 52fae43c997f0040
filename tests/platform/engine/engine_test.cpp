/*
 * Checks the order in which the engine gives components their steps, how it changes scenes and
 * stages, and which engine a per-engine value belongs to. Recorder components and noting stages
 * append lines to one shared journal, and the tests compare it with the exact order expected after
 * objects are created, brought to life and run through frames. The fixture empties journal and log
 * before each of its tests, because the journal outlives the engine that filled it. The later
 * tests keep several engines alive, on one thread or on several, and check that each sees only its
 * own state.
 */
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/type_registry.h"
#include "engine/first_instance.h"
#include "log/log.h"
#include "log/thread_context.h"
#include "types/per_engine.h"

using namespace carpark;

namespace {

// Shared by the whole file and not locked, so only tests that run their engines on a single thread
// may write to it.
std::vector<std::string> journal;

// Writes each step it receives into the journal as "name:step".
class Recorder : public Component {
public:
    void onCreate() override { note("create"); }
    void onShown() override { note("shown"); }
    void onFirstRun() override { note("first"); }
    void onFrame() override { note("frame"); }
    void onLateFrame() override { note("late"); }
    void onHidden() override { note("hidden"); }
    void onDestroy() override { note("destroy"); }
    void Ping() { note("ping"); }

private:
    // Reads the object's name at the moment of the step, so the object must still be reachable
    // from its component even in onDestroy.
    void note(const char* step) { journal.push_back(object().name() + ":" + step); }
};

// The constant exists for its initialiser, which registers the type before the tests run. Ping is
// registered as an operation because delayed calls find it by that name.
const bool recorderRegistered = [] {
    registerComponent<Recorder>(
        "Recorder", [](TypeBuilder<Recorder>& t) { t.operation("Ping", &Recorder::Ping); });
    return true;
}();

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        logger().clear();
    }
    // Time moves only by the delta passed here, so a test measures game time by counting frames:
    // 60 of them make one second by default.
    void frames(int n, double delta = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine.runFrame(delta);
    }
    // Tests that pass building as true call bringToLife afterwards, which lets them add children
    // and components before the first creation step.
    Recorder& recorded(const std::string& name, SceneObject* parent = nullptr,
                       bool building = false) {
        return engine.createObject(name, parent, building).addComponent<Recorder>();
    }
    Engine engine;
};

TEST_F(EngineTest, LoadingSceneCreatesEverythingBeforeAnyFirstRun) {
    auto& root = engine.createObject("A", nullptr, true);
    root.addComponent<Recorder>();
    recorded("B", &root, true);
    engine.bringToLife(root);
    // Bringing to life goes object by object, parent first: A is created and shown before B is
    // created.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:create", "A:shown", "B:create", "B:shown"}));
    journal.clear();
    frames(1);
    // Within a frame the order goes by step instead: both first runs come before either frame
    // step, and both frame steps before either late step.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:first", "B:first", "A:frame", "B:frame",
                                                 "A:late", "B:late"}));
}

TEST_F(EngineTest, SwitchingRunsShownAndHiddenInsideTheCall) {
    auto& r = recorded("A");
    frames(1);
    journal.clear();
    // No frame runs between the switch and the check, so the hidden step must have happened before
    // this call returned.
    r.object().setSwitchedOn(false);
    EXPECT_EQ(journal, std::vector<std::string>{"A:hidden"});
    r.object().setSwitchedOn(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"A:hidden", "A:shown"}));
    journal.clear();
    frames(1);  // the first run happens once only
    EXPECT_EQ(journal, (std::vector<std::string>{"A:frame", "A:late"}));
}

// Switched on by another component's frame step: its first run waits for the next frame.
class Switcher : public Component {
public:
    Ref<SceneObject> target;
    void onFrame() override {
        // The reference may read as absent, so it is tested before use. The second test limits the
        // switch to a target that is off, so later frames leave it alone.
        if (auto* t = target.get(); t && !t->switchedOn()) t->setSwitchedOn(true);
    }
};

TEST_F(EngineTest, ObjectSwitchedOnDuringAFrameStartsOnTheNextFrame) {
    auto& late = recorded("Late", nullptr, true);
    // Switched off before it is brought to life, so bringToLife passes it over without even a
    // creation step.
    late.object().setSwitchedOn(false);
    engine.bringToLife(late.object());
    EXPECT_TRUE(journal.empty());  // an object first active later is created then
    engine.createObject("S").addComponent<Switcher>().target = &late.object();
    // The switch comes in the middle of this frame. Late is created and shown inside that call,
    // but gets neither a frame step nor a late step until the next frame, where its first run
    // comes first.
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Late:create", "Late:shown"}));
    journal.clear();
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Late:first", "Late:frame", "Late:late"}));
}

TEST_F(EngineTest, DestroyedObjectsReadAsAbsentAfterTheFrame) {
    auto& r = recorded("A");
    Ref<SceneObject> object = &r.object();
    Ref<Recorder> component = &r;
    frames(1);
    // This only marks the object. Both references still resolve until the coming frame ends, and
    // from then on they read as null.
    engine.destroy(r.object());
    EXPECT_TRUE(object.get());  // still there until the end of the frame
    frames(1);
    EXPECT_EQ(object.get(), nullptr);
    EXPECT_EQ(component.get(), nullptr);
    EXPECT_EQ(journal.back(), "A:destroy");
    EXPECT_EQ(engine.findByPath("/A"), nullptr);
}

// Destroys its object in the step named by `destroyAt`, as a later copy of a unique component
// does in its creation step.
class SelfDestroyer : public Recorder {
public:
    // Takes "create", "shown", "first" or "frame". The late step is not overridden, so naming it
    // would destroy nothing.
    std::string destroyAt;
    void onCreate() override { step("create"); }
    void onShown() override { step("shown"); }
    void onFirstRun() override { step("first"); }
    void onFrame() override { step("frame"); }

private:
    // Notes the step before destroying, so the journal holds the very step in which the object was
    // marked. The Recorder:: prefix is needed: a plain onCreate() would dispatch back to this
    // class and recurse without end.
    void step(const std::string& name) {
        if (name == "create") Recorder::onCreate();
        if (name == "shown") Recorder::onShown();
        if (name == "first") Recorder::onFirstRun();
        if (name == "frame") Recorder::onFrame();
        if (name == destroyAt) object().engine().destroy(object());
    }
};

const bool destroyerRegistered = [] {
    registerComponent<SelfDestroyer>("SelfDestroyer");
    return true;
}();

TEST_F(EngineTest, AnObjectMarkedForDestructionGetsNoFurtherSteps) {
    struct Case {
        const char* destroyAt;
        std::vector<std::string> steps;  // of the object and of its child, until it is gone
    };
    // In each case the child is destroyed before its parent, and a hidden step goes only to an
    // object that was shown. Marked in "shown", A is hidden later but B, merely created, is not.
    // Marked in "create", neither was shown, so neither is hidden. Marked in "frame", A misses its
    // late step and B its frame step.
    const Case cases[] = {
        {"create", {"A:create", "B:create", "B:destroy", "A:destroy"}},
        {"shown", {"A:create", "A:shown", "B:create", "A:hidden", "B:destroy", "A:destroy"}},
        {"first",
         {"A:create", "A:shown", "B:create", "B:shown", "A:first", "A:hidden", "B:hidden",
          "B:destroy", "A:destroy"}},
        {"frame",
         {"A:create", "A:shown", "B:create", "B:shown", "A:first", "B:first", "A:frame", "A:hidden",
          "B:hidden", "B:destroy", "A:destroy"}},
    };
    for (const Case& c : cases) {
        journal.clear();
        auto& a = engine.createObject("A", nullptr, true);
        a.addComponent<SelfDestroyer>().destroyAt = c.destroyAt;
        recorded("B", &a, true);
        engine.bringToLife(a);
        frames(2);
        EXPECT_EQ(journal, c.steps) << "destroyed in its " << c.destroyAt << " step";
        // The next case uses the same engine, so an A left over from this one would add its steps
        // to that journal.
        EXPECT_EQ(engine.findByPath("/A"), nullptr);
    }
}

TEST_F(EngineTest, DelayedCallsRunByNameAfterTheirGameTime) {
    auto& r = recorded("A");
    // Half a second is 30 frames of 1/60. The checks fall after 29 and 31 frames, one to either
    // side, so rounding in the summed time cannot decide the result.
    r.callLater("Ping", 0.5f);
    // An unknown name does not throw here. It ends as an error line that names the operation, and
    // the other delayed call still runs.
    r.callLater("NoSuchOperation", 0.0f);
    frames(29);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A:ping"), 0);
    frames(2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A:ping"), 1);
    ASSERT_FALSE(logger().errorLines().empty());
    EXPECT_NE(logger().errorLines().front().find("NoSuchOperation"), std::string::npos);
}

TEST_F(EngineTest, CopiesKeepFieldsAndStartLive) {
    auto& original = engine.createObject("Template");
    engine.createObject("Child", &original);
    // The copy takes the children along and keeps the original's name, while its position comes
    // from the argument.
    auto& copy = engine.copyObject(original, Vec3(1, 2, 3), Quat(1, 0, 0, 0));
    EXPECT_EQ(copy.name(), "Template");
    EXPECT_EQ(copy.transform().position(), Vec3(1, 2, 3));
    ASSERT_NE(copy.child("Child"), nullptr);
    EXPECT_TRUE(copy.isLive());
}

TEST_F(EngineTest, SceneChangeKeepsOnlySurvivors) {
    auto& kept = engine.createObject("Kept");
    engine.keepAcrossScenes(kept);
    engine.createObject("Dropped");
    bool loaded = false;
    // The request is only noted here and carried out during the next frame. The callback holds a
    // reference to loaded, which must therefore outlive that frame.
    engine.requestSceneChange({"Next", 1}, [&] { loaded = true; });
    EXPECT_FALSE(loaded);
    frames(1);
    EXPECT_TRUE(loaded);
    EXPECT_NE(engine.findByPath("/Kept"), nullptr);
    EXPECT_EQ(engine.findByPath("/Dropped"), nullptr);
    EXPECT_EQ(engine.activeScene().name, "Next");
}

}  // namespace

namespace {

// One variable in the source, but a separate value for each engine, starting at 7. Plain reads and
// assignments reach the current engine's value, while in(engine) names the engine outright.
PerEngine<int> counter{7};
PerEngine<Ref<SceneObject>> unique;

// Notes its frame starts and renders in the journal; may remove or add a stage as it renders.
struct NotingStage : FrameStage {
    NotingStage(Engine& e, std::string n) : engine(e), name(std::move(n)) {}
    void frameBegun(double) override { journal.push_back(name + ":begun"); }
    void render() override {
        journal.push_back(name + ":render");
        // The exchange empties the pointer before the call, so the stage is removed once and not
        // again in the second frame. The addition below works the same way.
        if (removes) engine.removeStage(*std::exchange(removes, nullptr));
        if (adds) engine.addStage(*std::exchange(adds, nullptr));
    }
    Engine& engine;
    std::string name;
    FrameStage* removes = nullptr;
    FrameStage* adds = nullptr;
};

// The stages a loop began with all get the call, whatever one of them adds or removes; the
// change holds from the next loop on.
TEST_F(EngineTest, StagesAddedOrRemovedByAStageCountFromTheNextLoop) {
    NotingStage first(engine, "first"), second(engine, "second"), third(engine, "third");
    engine.addStage(first);
    engine.addStage(second);
    first.removes = &second;
    first.adds = &third;
    // In the first frame the first stage removes the second and adds the third as it renders, yet
    // the second still renders and the third does not. The next frame begins with the first and
    // third.
    frames(2);
    // The stages are locals and the fixture's engine outlives them, so those still attached are
    // taken out before they go. The second was already removed during the frames.
    engine.removeStage(first);
    engine.removeStage(third);
    EXPECT_EQ(journal, (std::vector<std::string>{"first:begun", "second:begun", "first:render",
                                                 "second:render", "first:begun", "third:begun",
                                                 "first:render", "third:render"}));
}

TEST(PerEngine, EachEngineHasItsOwnValueStartingFromTheInitialOne) {
    Engine outer;
    counter = 1;
    unique = &outer.createObject("Outer");
    {
        // Constructing an engine makes it current, so the plain reads and writes in this block
        // reach its values and not those of the outer one.
        Engine inner;  // current while it lives
        EXPECT_EQ(counter.value(), 7);
        EXPECT_EQ(unique.get(), nullptr);
        counter = 2;
    }
    // With the inner engine gone the outer one is current again, and the 2 written in the block
    // has not touched its 1.
    EXPECT_EQ(counter.value(), 1);
    EXPECT_EQ(unique.get()->name(), "Outer");
}

TEST(PerEngine, EnginesOnTheirOwnThreadsDoNotShareState) {
    std::atomic<int> mismatches{0};
    auto run = [&](int id) {
        Engine engine;
        SceneObject& mine = engine.createObject("Mine");
        for (int k = 0; k < 2000; ++k) {
            // The ranges of the threads never meet: thread 1 writes 10000 to 11999, thread 2
            // writes 20000 to 21999. A value leaked from another thread therefore cannot pass for
            // this thread's own.
            counter = id * 10000 + k;
            unique = &mine;
            if (counter.value() != id * 10000 + k || unique.get() != &mine) ++mismatches;
        }
    };
    std::vector<std::thread> threads;
    for (int id = 1; id <= 4; ++id) threads.emplace_back(run, id);
    // Joining comes before the count is read, and before the locals that the threads hold by
    // reference go out of scope.
    for (auto& t : threads) t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace

namespace {

TEST(CurrentEngine, IsTheNewestAliveWhateverOrderEnginesGoIn) {
    auto older = std::make_unique<Engine>();
    auto younger = std::make_unique<Engine>();
    // The older engine goes while the younger is current, which must change nothing.
    older.reset();
    ASSERT_TRUE(Engine::hasCurrent());
    EXPECT_EQ(&Engine::current(), younger.get());
    auto youngest = std::make_unique<Engine>();
    youngest.reset();
    EXPECT_EQ(&Engine::current(), younger.get());
    // The younger was made while the older was current, but that one is already gone. Going back
    // to it would leave a dangling engine, so none may be current now.
    younger.reset();
    EXPECT_FALSE(Engine::hasCurrent());
}

// A helper thread raising a callback for an engine thread sees that engine as current, and
// none once the loan ends.
TEST(CurrentEngine, IsTheLendersWhileAThreadBorrowsItsContext) {
    Engine lender;
    const ThreadContext context{&lender.tree(), nullptr, &Log::instance(),
                                &detail::SlotTable::instance()};
    bool noneBefore = false, noneAfter = false;
    Engine* seen = nullptr;
    // The helper only stores what it saw. The checks wait until after the join, so the plain
    // locals are never used by two threads at once.
    std::thread([&] {
        noneBefore = !Engine::hasCurrent();
        {
            ThreadContextLoan loan(context);
            seen = &Engine::current();
        }
        noneAfter = !Engine::hasCurrent();
    }).join();
    EXPECT_TRUE(noneBefore);
    EXPECT_EQ(seen, &lender);
    EXPECT_TRUE(noneAfter);
}

// A unique component that counts its frames in its engine's store and in a class-wide counter.
class FrameCounter : public Component {
public:
    static PerEngine<Ref<FrameCounter>> Instance;
    static PerEngine<int> frames;
    // The first component to be created takes its engine's slot. A later one finds the slot taken
    // and has its object destroyed in its creation step.
    void onCreate() override { claimFirstInstance(Instance, *this, InstanceLifetime::scene); }
    void onFrame() override {
        Store& store = engine().store();
        store.setInt("Frames", store.getInt("Frames") + 1);
        // Naming the component's own engine matters here: a plain increment would count for
        // whichever engine is current, which in the test below is the other one.
        ++frames.in(engine());
    }
};
PerEngine<Ref<FrameCounter>> FrameCounter::Instance;
PerEngine<int> FrameCounter::frames{0};
const bool frameCounterRegistered = [] {
    registerComponent<FrameCounter>("FrameCounter");
    return true;
}();

TEST(CurrentEngine, AComponentKeepsToItsOwnEngineWhileAnotherIsCurrent) {
    Engine own;
    FrameCounter& first = own.createObject("First").addComponent<FrameCounter>();
    Engine other;  // current from here on
    // Created while the other engine is current. It must still find the first component's claim in
    // its own engine, or it would claim the other engine's slot and stay.
    own.createObject("Second").addComponent<FrameCounter>();
    for (int i = 0; i < 3; ++i) own.runFrame(1.0 / 60);
    EXPECT_EQ(FrameCounter::Instance.get(own), &first);
    EXPECT_EQ(FrameCounter::Instance.get(other), nullptr);
    EXPECT_EQ(own.findByPath("/Second"), nullptr) << "the later copy removes itself";
    // Three frames with one counter left give 3. Had the second copy stayed, the count would be 6.
    EXPECT_EQ(own.store().getInt("Frames"), 3);
    EXPECT_EQ(other.store().getInt("Frames"), 0);
    EXPECT_EQ(FrameCounter::frames.in(own), 3);
    EXPECT_EQ(FrameCounter::frames.in(other), 0);
}

}  // namespace
