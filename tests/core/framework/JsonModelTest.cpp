// The JSON model layer: exact text out, lenient reads in, insertion-ordered maps.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "anchors_live/AnchorModel.h"
#include "anchors_live/draw/DrawCardProxy.h"
#include "core/data/UserModel.h"
#include "core/framework/JsonHelper.h"
#include "core/framework/OrderedMap.h"

namespace QXGame {
namespace {

// The two values leave gaps and there is no 0, so a number in the text can be tied to exactly one
// name. The enum is written as its number, Blue as 7, and 1 reads back as Red.
enum class Colour : int32_t { Red = 1, Blue = 7 };

// Small record used directly, inside a deque and behind a unique_ptr. An unset label is written as
// null instead of being left out.
struct Part {
    int32_t a = 1;
    std::optional<std::string> label;
    static auto JsonFields() { return std::make_tuple(JSON_FIELD(Part, a), JSON_FIELD(Part, label)); }
};

// Only x goes through JSON. The value 99 in cached lets a test see whether a read touched a member
// that JsonFields does not name.
struct Base {
    int32_t x = 3;
    int32_t cached = 99;  // not listed: never saved
    static auto JsonFields() { return std::make_tuple(JSON_FIELD(Base, x)); }
};

struct Derived : Base {
    float ratio = 0.1f;
    int32_t setOnly = 0;
    int32_t Twice() const { return x * 2; }
    static auto JsonFields() {
        // The base fields are joined in front, so x is written before ratio. The getter gives
        // Twice an entry in the output with nothing to read into. The setter accepts SetOnly from
        // text but puts nothing in the output.
        return std::tuple_cat(Base::JsonFields(),
                              std::make_tuple(JSON_FIELD(Derived, ratio), Json::Getter<Derived>("Twice", &Derived::Twice),
                                              Json::Setter<Derived, int32_t>("SetOnly", [](Derived& d, int32_t v) {
                                                  d.setOnly = v;
                                              })));
    }
};

// One member for each kind of value the model layer handles. Most defaults are neither zero nor
// empty, so a read that wrongly clears or overwrites a member shows up against them.
struct Everything {
    bool flag = true;
    int32_t small = -5;
    // This is 2^53 + 1. Passed through a double it would become 9007199254740992, so the exact
    // digits in the output and after a read prove that integers stay integers.
    int64_t big = 9007199254740993;  // not representable as a double
    // Above the int32_t maximum of 2147483647, so handling it as a signed 32-bit value would show.
    uint32_t unsignedValue = 4000000000u;
    double precise = 2.5;
    std::string text = "t\"x\u00e9";
    std::optional<std::string> nothing;
    Colour colour = Colour::Blue;
    std::vector<int32_t> list{1, 2};
    std::deque<Part> parts;
    std::list<bool> bits{true};
    // Keeps insertion order, unlike byName below, which std::map sorts by key. The order of
    // entries in the text therefore differs between the two.
    OrderedMap<int32_t, int32_t> byId;
    std::map<std::string, int32_t> byName;
    QXGame::Part part;
    std::unique_ptr<QXGame::Part> maybePart;
    Derived derived;

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(Everything, flag), JSON_FIELD(Everything, small), JSON_FIELD(Everything, big),
                               JSON_FIELD(Everything, unsignedValue), JSON_FIELD(Everything, precise),
                               JSON_FIELD(Everything, text), JSON_FIELD(Everything, nothing),
                               JSON_FIELD(Everything, colour), JSON_FIELD(Everything, list), JSON_FIELD(Everything, parts),
                               JSON_FIELD(Everything, bits), JSON_FIELD(Everything, byId), JSON_FIELD(Everything, byName),
                               JSON_FIELD(Everything, part), JSON_FIELD(Everything, maybePart),
                               JSON_FIELD(Everything, derived));
    }
};

TEST(JsonModelTest, WritesCompactTextInFieldOrder) {
    EXPECT_EQ(JsonHelper::ToJson(UserModel{}), R"({"UserData":{"userName":null,"userLevel":1,"fans":100}})");

    Everything e;
    // The ids go in as 30, 4, -2. Sorting them as numbers would give -2, 4, 30 and sorting them as
    // text -2, 30, 4, so neither could pass for insertion order. The names go in as b, a and come
    // out sorted.
    e.byId[30] = 3;
    e.byId[4] = 1;
    e.byId[-2] = 0;
    e.byName["b"] = 2;
    e.byName["a"] = 1;
    e.parts.push_back(Part{});
    // The float 0.1f has to appear as 0.1, not as the longer digits it shows when widened to a
    // double. Twice is computed while writing, 3 * 2 = 6, and setOnly does not appear because it
    // has only a setter.
    EXPECT_EQ(JsonHelper::ToJson(e),
              "{\"flag\":true,\"small\":-5,\"big\":9007199254740993,\"unsignedValue\":4000000000,\"precise\":2.5,"
              "\"text\":\"t\\\"x\u00e9\",\"nothing\":null,\"colour\":7,\"list\":[1,2],"
              "\"parts\":[{\"a\":1,\"label\":null}],\"bits\":[true],\"byId\":{\"30\":3,\"4\":1,\"-2\":0},"
              "\"byName\":{\"a\":1,\"b\":2},\"part\":{\"a\":1,\"label\":null},\"maybePart\":null,"
              "\"derived\":{\"x\":3,\"ratio\":0.1,\"Twice\":6}}");
}

// Keys of this enum are written by name, whereas the Colour value above is written as a number.
// SSR comes before R because it was inserted first.
TEST(JsonModelTest, EnumKeysByNameWhereTheEnumSaysSo) {
    DrawCardModel model;
    model.Counters()[AnchorRarity::SSR] = 12;
    model.Counters()[AnchorRarity::R] = 1;
    const std::string text = JsonHelper::ToJson(model);
    EXPECT_EQ(text, R"({"freeTimes":0,"disGetNum":{"SSR":12,"R":1},"TotalDrawCards":0})");

    // One good key stands among two bad ones. The read still succeeds and drops the bad entries,
    // and "3" is refused even though it is a number.
    auto back = JsonHelper::ToObject<DrawCardModel>(R"({"disGetNum":{"SR":4,"XL":9,"3":1}})");
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Counters().size(), 1u);  // unknown names and numbers are not rarities
    EXPECT_EQ(back->Counters()[AnchorRarity::SR], 4);
}

// Each text is read into a default Everything; `check` says what must have come of it.
struct LenientCase {
    const char* name;
    const char* text;
    std::function<void(const Everything&)> check;
};

TEST(JsonModelTest, ReadsLeniently) {
    const LenientCase cases[] = {
        {"absent members keep defaults", "{}",
         [](const Everything& e) {
             EXPECT_TRUE(e.flag);
             EXPECT_EQ(e.small, -5);
             EXPECT_EQ(e.list, (std::vector<int32_t>{1, 2}));
         }},
        {"present members are set", R"({"small":8,"big":-9007199254740993,"text":"hi","colour":1})",
         [](const Everything& e) {
             EXPECT_EQ(e.small, 8);
             EXPECT_EQ(e.big, -9007199254740993);
             EXPECT_EQ(e.text, "hi");
             EXPECT_EQ(e.colour, Colour::Red);
         }},
        {"wrong types keep defaults", R"({"flag":1,"small":"8","text":5,"list":{},"part":[],"byId":[1]})",
         [](const Everything& e) {
             // Nothing is coerced: 1 is not true, "8" is not 8, an empty object is not an empty
             // list, and an array is neither a record nor a map. Each mismatch leaves its own
             // member alone without failing the whole read.
             EXPECT_TRUE(e.flag);
             EXPECT_EQ(e.small, -5);
             EXPECT_EQ(e.text, "t\"x\u00e9");
             EXPECT_EQ(e.list, (std::vector<int32_t>{1, 2}));
             EXPECT_EQ(e.part.a, 1);
             EXPECT_TRUE(e.byId.empty());
         }},
        {"out of range and fractions keep defaults", R"({"small":2147483648,"unsignedValue":-1,"big":1.5})",
         [](const Everything& e) {
             // 2147483648 is one above the int32_t maximum, -1 must not wrap to 4294967295, and
             // 1.5 must not be cut to 1.
             EXPECT_EQ(e.small, -5);
             EXPECT_EQ(e.unsignedValue, 4000000000u);
             EXPECT_EQ(e.big, 9007199254740993);
         }},
        {"whole numbers written with a point still read", R"({"small":-2.0})",
         [](const Everything& e) { EXPECT_EQ(e.small, -2); }},
        {"unknown members are ignored", R"({"nope":1,"small":3,"cached":5,"derived":{"cached":1}})",
         [](const Everything& e) {
             // The inner cached names a real member of Derived's base, but JsonFields does not
             // list it, so to the reader it is as unknown as "nope".
             EXPECT_EQ(e.small, 3);
             EXPECT_EQ(e.derived.cached, 99);
         }},
        {"nulls clear nullable members", R"({"nothing":null,"maybePart":null,"text":null})",
         [](const Everything& e) {
             EXPECT_FALSE(e.nothing);
             EXPECT_FALSE(e.maybePart);
             EXPECT_EQ(e.text, "t\"x\u00e9");  // a plain text is not nullable
         }},
        {"nested records are filled member by member", R"({"part":{"label":"L"},"maybePart":{"a":4}})",
         [](const Everything& e) {
             // The nested part is filled in place, so a, absent from the text, keeps its 1. The
             // null maybePart gets a new Part first, which then receives the 4.
             EXPECT_EQ(e.part.a, 1);
             EXPECT_EQ(e.part.label, "L");
             ASSERT_TRUE(e.maybePart);
             EXPECT_EQ(e.maybePart->a, 4);
         }},
        {"lists are replaced and unreadable elements skipped", R"({"list":[5,"x",null,6],"parts":[{"a":2},3]})",
         [](const Everything& e) {
             // The default {1, 2} is gone rather than extended, and the unreadable "x" and null
             // close up instead of leaving zeros. In parts, the bare 3 is no record, so one
             // element remains.
             EXPECT_EQ(e.list, (std::vector<int32_t>{5, 6}));
             ASSERT_EQ(e.parts.size(), 1u);
             EXPECT_EQ(e.parts[0].a, 2);
         }},
        {"map keys keep text order; bad keys and values are skipped",
         R"({"byId":{"9":1,"x":2,"1":3,"2":"v","07":4}})",
         [](const Everything& e) {
             // Copied to a vector so that the comparison also covers order. "x" fails as a key and
             // "v" as a value, while "07" is read as the number 7.
             std::vector<std::pair<int32_t, int32_t>> entries(e.byId.begin(), e.byId.end());
             EXPECT_EQ(entries, (std::vector<std::pair<int32_t, int32_t>>{{9, 1}, {1, 3}, {7, 4}}));
         }},
        {"read-only properties are ignored, write-only ones are read",
         R"({"derived":{"x":5,"Twice":100,"SetOnly":8,"ratio":0.25}})",
         [](const Everything& e) {
             // Twice follows the new x, 5 * 2 = 10, and the 100 in the text has no effect. 0.25 is
             // exact in binary, so the float can be compared directly.
             EXPECT_EQ(e.derived.x, 5);
             EXPECT_EQ(e.derived.Twice(), 10);
             EXPECT_EQ(e.derived.setOnly, 8);
             EXPECT_EQ(e.derived.ratio, 0.25f);
         }},
    };
    // Every case starts from a fresh object, so no case sees what another one wrote. The call has
    // to return true even when members were skipped, since only text of the wrong overall shape
    // fails.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Everything e;
        ASSERT_TRUE(JsonHelper::PopulateObject(c.text, e));
        c.check(e);
    }
}

// What a lenient read skips is named, so a caller can tell a partial read from a full one.
TEST(JsonModelTest, NamesWhatALenientReadSkips) {
    struct Case {
        const char* text;
        std::vector<std::string> skipped;
    };
    // Unknown members and nulls for nullable ones are not issues, so the first case expects none.
    // Paths come in field order, not text order: flag is reported before small in the second case.
    // Inside a map they follow the text. An empty key leaves a trailing dot, as in "byName.".
    const Case cases[] = {
        {R"({"small":8,"list":[1],"nope":"x","Twice":"y","nothing":null,"maybePart":null})", {}},
        {R"({"small":"8","text":5,"flag":1})", {"flag", "small", "text"}},
        {R"({"small":2.5,"big":1e300,"unsignedValue":-1})", {"small", "big", "unsignedValue"}},
        {R"({"list":[5,"x",null,6],"parts":[{"a":2},3,{"a":"b"}]})", {"list[1]", "list[2]", "parts[1]", "parts[2].a"}},
        {R"({"byId":{"9":1,"x":2,"2":"v"},"byName":{"":true}})", {"byId.x", "byId.2", "byName."}},
        {R"({"part":[],"maybePart":{"label":7},"derived":{"x":"3","SetOnly":"8"}})",
         {"part", "maybePart.label", "derived.x", "derived.SetOnly"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Everything e;
        Json::ReadIssues issues;
        // The null third argument shows that the error text can be declined while the issues are
        // still collected.
        ASSERT_TRUE(JsonHelper::TryParse(c.text, e, nullptr, &issues));
        EXPECT_EQ(issues.Paths(), c.skipped);
        EXPECT_EQ(issues.Empty(), c.skipped.empty());
    }
    // Seven bad elements: the summary names the first five and counts the other 7 - 5 = 2.
    Json::ReadIssues many;
    Everything e;
    ASSERT_TRUE(JsonHelper::TryParse(R"({"list":["a","b","c","d","e","f","g"]})", e, nullptr, &many));
    EXPECT_EQ(many.Summary(), "list[0], list[1], list[2], list[3], list[4] and 2 more");
}

TEST(JsonModelTest, RoundTripsWhatItWrites) {
    Everything e;
    e.small = std::numeric_limits<int32_t>::min();
    e.big = std::numeric_limits<int64_t>::max();
    e.derived.ratio = 1.0f / 3.0f;
    e.byId[5] = 2;
    e.byId[1] = 9;
    e.maybePart = std::make_unique<Part>();
    // An empty label must come back as present and empty, not as null.
    e.maybePart->label = "";
    const std::string text = JsonHelper::ToJson(e);
    auto back = JsonHelper::ToObject<Everything>(text);
    ASSERT_TRUE(back);
    // Comparing the second text with the first covers every written member at once, including the
    // order of byId, where 5 must stay ahead of 1.
    EXPECT_EQ(JsonHelper::ToJson(*back), text);
    EXPECT_EQ(back->derived.ratio, 1.0f / 3.0f);  // the shortest text still reads back exactly
}

TEST(JsonModelTest, RefusesTextThatIsNotAnObjectOfTheModel) {
    // Covers empty text, valid JSON that is not an object, an object cut off after its first key,
    // and a byte that is not UTF-8.
    for (const char* text : {"", "null", "[1]", "5", "{\"UserData\":", "\xff"}) {
        SCOPED_TRACE(text);
        UserModel target;
        // 7 differs from the default of 100, so a refused read that reset the target would be
        // noticed as well as one that partly filled it.
        target.UserData.fans = 7;
        std::string why;
        EXPECT_FALSE(JsonHelper::TryParse(text, target, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(target.UserData.fans, 7);
        EXPECT_FALSE(JsonHelper::ToObject<UserModel>(text));
    }
    // Non-records read from their own JSON shape.
    EXPECT_EQ(JsonHelper::ToObject<std::vector<int32_t>>("[3,\"x\",4]"), (std::vector<int32_t>{3, 4}));
    // An empty object is not taken for an empty list, so the result has no value.
    EXPECT_FALSE(JsonHelper::ToObject<std::vector<int32_t>>("{}"));
}

TEST(JsonModelTest, InvalidUtf8IsReplacedNotThrown) {
    Part p;
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one. The byte 0xFF never occurs in UTF-8 and comes out as U+FFFD, the bytes EF BF BD.
    p.label = std::string("a\xff" "b");
    EXPECT_EQ(JsonHelper::ToJson(p), "{\"a\":1,\"label\":\"a\xef\xbf\xbd" "b\"}");
}

// A whole number written with a point is range-checked as a double before it is converted; the
// largest value of a 64-bit integer is no double, so 2^63 (and 2^64) must be refused, not cast.
TEST(JsonModelTest, WholeNumbersWithAPointAreRangeCheckedBeforeTheyAreConverted) {
    EXPECT_EQ(JsonHelper::ToObject<int64_t>("9223372036854775808.0"), std::nullopt);
    // Doubles just below 2^63 are 1024 apart, which makes this the largest one that fits. Beyond
    // -2^63 the step is 2048, which gives the refused value two lines down.
    EXPECT_EQ(JsonHelper::ToObject<int64_t>("9223372036854774784.0"), 9223372036854774784);  // the double below
    EXPECT_EQ(JsonHelper::ToObject<int64_t>("-9223372036854775808.0"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(JsonHelper::ToObject<int64_t>("-9223372036854777856.0"), std::nullopt);
    EXPECT_EQ(JsonHelper::ToObject<uint64_t>("18446744073709551616.0"), std::nullopt);
    // 2^64 - 2048, the largest double below 2^64.
    EXPECT_EQ(JsonHelper::ToObject<uint64_t>("18446744073709549568.0"), 18446744073709549568u);
    EXPECT_EQ(JsonHelper::ToObject<uint64_t>("-1.0"), std::nullopt);
    // Negative zero compares equal to zero, so it passes the range check that refuses -1.0.
    EXPECT_EQ(JsonHelper::ToObject<uint64_t>("-0.0"), 0u);
    // From here on the limits are exact as doubles, so each type is tested at its limit and one
    // step past it.
    EXPECT_EQ(JsonHelper::ToObject<int32_t>("2147483647.0"), 2147483647);
    EXPECT_EQ(JsonHelper::ToObject<int32_t>("2147483648.0"), std::nullopt);
    EXPECT_EQ(JsonHelper::ToObject<int32_t>("-2147483648.0"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(JsonHelper::ToObject<int32_t>("-2147483649.0"), std::nullopt);
    EXPECT_EQ(JsonHelper::ToObject<uint32_t>("4294967295.0"), 4294967295u);
    EXPECT_EQ(JsonHelper::ToObject<uint32_t>("4294967296.0"), std::nullopt);
    EXPECT_EQ(JsonHelper::ToObject<int16_t>("-32768.0"), std::numeric_limits<int16_t>::min());
    EXPECT_EQ(JsonHelper::ToObject<int16_t>("32768.0"), std::nullopt);
    EXPECT_EQ(JsonHelper::ToObject<uint16_t>("65535.0"), 65535u);
    EXPECT_EQ(JsonHelper::ToObject<uint16_t>("65536.0"), std::nullopt);

    // The saved player document that found it: the member keeps its value.
    UserModel user;
    // The number out of range is skipped like other unreadable members, so populating still
    // returns true.
    ASSERT_TRUE(JsonHelper::PopulateObject(R"({"UserData":{"fans":9223372036854775808.0}})", user));
    EXPECT_EQ(user.UserData.fans, 100);
}

TEST(OrderedMapTest, KeepsInsertionOrderAndStableAddresses) {
    OrderedMap<int32_t, std::string> map;
    // This reference is held across a hundred more insertions. It would dangle if the map moved
    // its entries when growing.
    std::string& first = map[10];
    first = "ten";
    for (int32_t i = 0; i < 100; ++i) map[i + 100] = "n";
    map.InsertOrAssign(10, std::string("TEN"));  // keeps its place
    EXPECT_EQ(&first, map.Find(10));
    EXPECT_EQ(first, "TEN");
    EXPECT_EQ(map.begin()->first, 10);
    // The first erase removes the entry and the second finds none. Key 101 then follows 10, so
    // removal keeps the order of the rest.
    EXPECT_TRUE(map.Erase(100));
    EXPECT_FALSE(map.Erase(100));
    EXPECT_EQ(std::next(map.begin())->first, 101);
    // A copy whose index still pointed at the original's entries would let the next line change
    // both maps.
    OrderedMap<int32_t, std::string> copy = map;
    copy[10] = "copy";
    EXPECT_EQ(*map.Find(10), "TEN");  // the copy has its own index and entries
    EXPECT_EQ(copy.size(), map.size());
}

}  // namespace
}  // namespace QXGame
