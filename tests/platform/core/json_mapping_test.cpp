/*
 * Checks how a component's fields are written to JSON and read back over the existing values. A
 * component with many kinds of field is registered while the program starts; the fixture puts one
 * on an engine object, and the tests pass it through toJson and overwriteFromJson. Dumped text
 * serves both as the expected result and as a snapshot to compare with or to restore from. Two
 * further groups need no component: one covers the text form of numbers, the other the order and
 * lookup of keys in JSON objects.
 */
#include "core/json_mapping.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/engine.h"
#include "types/codec.h"
#include "types/json_text.h"
#include "types/picture_codec.h"

using namespace carpark;

namespace {

// The gap in the values tells a value from a position: banner has to be read from 3, not from 1.
enum class Kind { icon = 0, banner = 3 };

// A record is a plain struct that names its JSON keys in describe. The member initialisers matter,
// because an element read into a list keeps them for the keys it leaves out.
struct Entry {
    std::string gameName = "none";
    float frequency = 1.0f;
    Kind kind = Kind::icon;
    static void describe(RecordFields<Entry>& r) {
        r.field("gameName", &Entry::gameName);
        r.field("frequency", &Entry::frequency);
        r.field("kind", &Entry::kind);
    }
};

class Tuning : public Component {
public:
    bool isTimerOn = true;
    int32_t tries = 3;
    float fill = 0.5f;
    double precise = 0.25;
    std::string id = "test";
    Kind kind = Kind::icon;
    Vec2 size{320, 50};
    std::vector<int32_t> times{60, 90};
    std::vector<Entry> entries{Entry{}};
    // A list takes whatever length the JSON has, but this array has a fixed one: an input of one
    // element is refused.
    std::array<bool, 2> flags{false, true};
    Entry single;
    // One value shared by all instances, registered with classField below. It is left out of the
    // JSON in both directions, since loading one component would otherwise change the others.
    static inline int32_t shared = 7;
    PictureRef picture;
    Ref<SceneObject> panel;
};

// The initialiser of a namespace constant runs before main, so the type is registered before a
// fixture can create it. The expected text in the first test lists the keys in the order of these
// calls, so the two have to be changed together.
const bool registered = [] {
    registerComponent<Tuning>("MappingTuning", [](TypeBuilder<Tuning>& t) {
        t.field("isTimerOn", &Tuning::isTimerOn);
        t.field("tries", &Tuning::tries);
        t.field("fill", &Tuning::fill);
        t.field("precise", &Tuning::precise);
        t.field("id", &Tuning::id);
        t.field("kind", &Tuning::kind);
        t.field("size", &Tuning::size);
        t.field("times", &Tuning::times);
        t.field("entries", &Tuning::entries);
        t.field("flags", &Tuning::flags);
        t.field("single", &Tuning::single);
        t.classField("shared", &Tuning::shared);
        t.field("picture", &Tuning::picture);
        t.field("panel", &Tuning::panel);
    });
    return true;
}();

class JsonMapping : public ::testing::Test {
protected:
    Engine engine;
    Tuning& tuning = engine.createObject("Config").addComponent<Tuning>();
};

TEST_F(JsonMapping, WritesFieldsInDeclarationOrderWithoutClassWidePictureOrReferences) {
    // Floats with whole values keep a ".0" (320.0) while integers have none (60), and the
    // enumeration is written as its number. The keys shared, picture and panel must not appear at
    // all.
    EXPECT_EQ(toJson(tuning).dump(),
              R"({"isTimerOn":true,"tries":3,"fill":0.5,"precise":0.25,"id":"test","kind":0,)"
              R"("size":{"x":320.0,"y":50.0},"times":[60,90],)"
              R"("entries":[{"gameName":"none","frequency":1.0,"kind":0}],"flags":[false,true],)"
              R"("single":{"gameName":"none","frequency":1.0,"kind":0}})");
}

TEST_F(JsonMapping, FloatsWriteAsTheirShortestDecimal) {
    tuning.fill = 0.1f;
    // Widening 0.1f to double and printing that would give 0.10000000149011612, so the writer has
    // to pick the digits for the float itself.
    EXPECT_EQ(toJson(tuning)["fill"].dump(), "0.1");
}

// What labels and log lines show: the fewest digits that read back the same, whole numbers
// in full.
TEST(ShortestText, ReadsBackAsTheSameNumber) {
    // The type decides how many digits are needed: a third takes 8 as a float and 16 as a double.
    // Whole numbers get no decimal point, unlike in the JSON output above.
    const std::pair<float, const char*> floats[] = {{12.5f, "12.5"},
                                                    {120.0f, "120"},
                                                    {0.1f, "0.1"},
                                                    {-3.25f, "-3.25"},
                                                    {1.0f / 3.0f, "0.33333334"},
                                                    {16777216.0f, "16777216"},
                                                    {0.0f, "0"}};
    for (const auto& [value, text] : floats) EXPECT_EQ(shortestText(value), text);
    EXPECT_EQ(shortestText(10.0), "10");
    EXPECT_EQ(shortestText(0.1), "0.1");
    EXPECT_EQ(shortestText(1.0 / 3.0), "0.3333333333333333");
}

struct OverwriteCase {
    const char* rule;
    const char* text;
    std::function<void(const Tuning&)> check;
};

TEST_F(JsonMapping, OverwriteFollowsTheDocumentRules) {
    // Each text is applied to a component at its defaults, so a check can also look at fields that
    // the text doesn't mention. Keys are matched by exact case ("Tries" is unknown), and 4.0 fits
    // an int because it has no fraction.
    const OverwriteCase cases[] = {
        {"present keys replace, absent keys keep", R"({"tries": 5, "id": "x"})",
         [](const Tuning& t) {
             EXPECT_EQ(t.tries, 5);
             EXPECT_EQ(t.id, "x");
             EXPECT_TRUE(t.isTimerOn);
         }},
        {"unknown keys are ignored", R"({"nothing": 1, "Tries": 9})",
         [](const Tuning& t) { EXPECT_EQ(t.tries, 3); }},
        {"numbers fill floats and doubles; integral floats fill ints",
         R"({"fill": 2, "precise": 0.125, "tries": 4.0})",
         [](const Tuning& t) {
             EXPECT_EQ(t.fill, 2.0f);
             EXPECT_EQ(t.precise, 0.125);
             EXPECT_EQ(t.tries, 4);
         }},
        {"an enumeration is its integer", R"({"kind": 3})",
         [](const Tuning& t) { EXPECT_EQ(t.kind, Kind::banner); }},
        {"a vector is {x, y}", R"({"size": {"x": 1.5, "y": 2}})",
         [](const Tuning& t) { EXPECT_EQ(t.size, Vec2(1.5f, 2.0f)); }},
        {"an array replaces the whole list", R"({"times": [1]})",
         [](const Tuning& t) { EXPECT_EQ(t.times, std::vector<int32_t>{1}); }},
        {"record elements are objects built from the record's defaults",
         R"({"entries": [{"gameName": "a"}, {"frequency": 3, "kind": 3}]})",
         [](const Tuning& t) {
             // The first element leaves out frequency and gets 1.0; the second leaves out gameName
             // and gets "none".
             ASSERT_EQ(t.entries.size(), 2u);
             EXPECT_EQ(t.entries[0].gameName, "a");
             EXPECT_EQ(t.entries[0].frequency, 1.0f);
             EXPECT_EQ(t.entries[1].gameName, "none");
             EXPECT_EQ(t.entries[1].kind, Kind::banner);
         }},
        {"a record field is overwritten in place", R"({"single": {"frequency": 9}})",
         [](const Tuning& t) {
             EXPECT_EQ(t.single.frequency, 9.0f);
             EXPECT_EQ(t.single.gameName, "none");
         }},
        {"class-wide, picture and reference fields are never read",
         R"({"shared": 1, "picture": "x.png", "panel": "/Config"})",
         [](const Tuning& t) {
             // This value is static, so a change here would outlast the test's component and reach
             // other tests.
             EXPECT_EQ(t.shared, 7);
             EXPECT_FALSE(t.picture);
             EXPECT_FALSE(t.panel);
         }},
        {"an empty text does nothing", "", [](const Tuning& t) { EXPECT_EQ(t.tries, 3); }},
    };
    // Writing the defaults back undoes the previous case: the text holds every field a case can
    // change, and arrays replace whole lists. The fields it lacks are the ones that are never
    // read.
    const std::string defaults = toJson(tuning).dump();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        overwriteFromJson(tuning, defaults);
        overwriteFromJson(tuning, c.text);
        c.check(tuning);
    }
}

TEST_F(JsonMapping, MalformedInputChangesNothing) {
    // Several texts hold a good key before the bad one, so a reader that stored values as it went
    // would leave tries changed. 4294967296 is 2 to the power 32, which would turn into 0 if it
    // were simply cut to 32 bits.
    const char* texts[] = {
        R"({"tries": 5, "id": )",                         // not JSON
        R"([1, 2])",                                      // not an object
        R"({"tries": 5, "id": 3})",                       // string field given a number
        R"({"tries": "5"})",                              // int field given a string
        R"({"tries": 2.5})",                              // fractional int
        R"({"tries": 4294967296})",                       // out of range
        R"({"isTimerOn": 1})",                            // bool given a number
        R"({"size": [1, 2]})",                            // vector given an array
        R"({"times": 5})",                                // list given a number
        R"({"times": [1, "2"]})",                         // wrong element
        R"({"entries": [{"gameName": 1}]})",              // wrong record key
        R"({"flags": [true]})",                           // fixed array of the wrong length
        R"({"tries": 1, "single": {"frequency": "x"}})",  // fails after an earlier good key
    };
    const std::string before = toJson(tuning).dump();
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_THROW(overwriteFromJson(tuning, text), MappingError);
        // The snapshot covers all written fields, and because it has to match after each text, no
        // reset is needed between them.
        EXPECT_EQ(toJson(tuning).dump(), before);
    }
}

TEST_F(JsonMapping, ErrorsNameTheField) {
    try {
        // The fault lies inside a list element, so the message has to give both the outer field
        // and the key within the record.
        overwriteFromJson(tuning, R"({"entries": [{"frequency": true}]})");
        FAIL();
    } catch (const MappingError& e) {
        EXPECT_NE(std::string(e.what()).find("\"entries\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("\"frequency\""), std::string::npos) << e.what();
    }
}

}  // namespace

namespace carpark {
namespace {

// Objects keep their keys in written order and find each one, below the size at which they are
// indexed and past it, after erasing too; a key written twice keeps its last value in place.
TEST(JsonObjects, KeepTheirOrderAndFindEveryKeyAtAnySize) {
    // At size 3 the keys k0, k1 and k2 are just enough for the two erasures below to hit different
    // keys and leave k0.
    for (int size : {3, 15, 16, 17, 200}) {
        SCOPED_TRACE(size);
        std::string text = "{";
        // Keys are written from the highest number down, so written order can't be mistaken for
        // sorted order. k0 is written last with 0 and then once more with -1; it has to count
        // once, which makes the size exactly `size`.
        for (int i = size - 1; i >= 0; --i)
            text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
        text += "\"k0\": -1}";
        json object = parseJsonText(text);
        ASSERT_EQ(object.size(), static_cast<std::size_t>(size));
        EXPECT_EQ(object.begin().key(), "k" + std::to_string(size - 1));
        EXPECT_EQ(object["k0"], -1);
        object.erase("k1");
        // The first key is now the highest number, so both an erasure by key and one by iterator
        // come before the lookups that follow.
        object.erase(object.begin());
        EXPECT_FALSE(object.contains("k1"));
        EXPECT_FALSE(object.contains("k" + std::to_string(size - 1)));
        for (int i = 2; i < size - 1; ++i) EXPECT_EQ(object.at("k" + std::to_string(i)), i);
        // A key added after erasures goes to the end and doesn't fill a gap.
        object["new"] = true;
        EXPECT_EQ((--object.end()).key(), "new");
        EXPECT_EQ(object.find("new").value(), true);
    }
}

}  // namespace
}  // namespace carpark
