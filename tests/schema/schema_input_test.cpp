// The reader of an input from a stream: its sections, lines, names and
// oddities, a stream without lookahead, a sink that stops it, and the
// parsing on a thread of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "schema/name_hash_internal.h"
#include "support/random_inputs.h"
#include "support/test_support.h"

namespace fdpreserve::internal {

using namespace std::string_literals;
using Names = reference::AttributeSet;

namespace {

struct DependencyCase {
  std::string line;
  Names left;
  Names right;
};

// Each line stands in the middle of a dependency section, where every line
// counts whatever its sides hold.
TEST(SchemaInput, DependencyLines) {
  const DependencyCase cases[] = {
      {"A,B->C,D", {"A", "B"}, {"C", "D"}},
      {"A->B->C", {"A"}, {"B->C"}},
      {"A-B", {"A"}, {}},
      {"AB-C->D", {"AB"}, {"->D"}},
      {"->B", {}, {"B"}},
      {"A->", {"A"}, {}},
      {"A=>B", {"A=>B"}, {}},
      {"", {}, {}},
      {"-", {}, {}},
      {"A,,B->C", {"A", "", "B"}, {"C"}},
      {",A->,B", {"", "A"}, {"", "B"}},
      {"A,->B", {"A"}, {"B"}},
      {"A->B,", {"A"}, {"B"}},
      {"A,A->B,B", {"A"}, {"B"}},
      {" A , B -> C ", {" A ", " B "}, {" C "}},
      {"A-xB,C", {"A"}, {"B", "C"}},
      {"A->B-C", {"A"}, {"B-C"}},
      {"\0\xFF->\x80"s, {"\0\xFF"s}, {"\x80"}},
      {"A\rB->C\x1A", {"A\rB"}, {"C\x1A"}},
  };
  for (const DependencyCase& c : cases) {
    SchemaInput schema = read_text("C\n\n" + c.line + "\nZ->Z\n");
    ASSERT_EQ(dependency_count(schema.dependencies), 2u) << show(c.line);
    Dependency d = dependency_at(schema.dependencies, 0);
    EXPECT_EQ(reference::names_of(schema.names, d.left), c.left)
        << show(c.line);
    EXPECT_EQ(reference::names_of(schema.names, d.right), c.right)
        << show(c.line);
  }
}

TEST(SchemaInput, ComponentLines) {
  const std::pair<std::string, Names> cases[] = {
      {"A,B,C", {"A", "B", "C"}},
      {"A,,B", {"A", "", "B"}},
      {",A", {"", "A"}},
      {"A,", {"A"}},
      {",", {""}},
      {",,", {""}},
      {" A , B", {" A ", " B"}},
      {"A,A", {"A"}},
      {"A-B,C->D", {"A-B", "C->D"}},
      {"  ", {"  "}},
      {"\0,\xFF\x1A"s, {"\0"s, "\xFF\x1A"}},
      {"A\r", {"A"}},  // the carriage return belongs to the line break
      {"A\rB", {"A\rB"}},
  };
  for (const auto& [line, names] : cases) {
    SchemaInput schema = read_text(line + "\nB\n\n");
    ASSERT_EQ(component_count(schema.decomposition), 2u) << show(line);
    EXPECT_EQ(reference::names_of(schema.names,
                                  component_at(schema.decomposition, 0)),
              names)
        << show(line);
  }
}

// The last line of the input, without a line feed, counts only when both
// of its sides hold a name.
TEST(SchemaInput, LastLineWithoutLineFeed) {
  const std::pair<std::string, std::size_t> cases[] = {
      {"A->B", 1}, {"->B", 0},  {"A->", 0},  {"A", 0},
      {"A-B", 0},  {"A=>B", 0}, {",->,", 1}, {"A->B\r", 1},
  };
  for (const auto& [line, count] : cases) {
    std::vector<std::string> lines;
    SchemaInput schema = read_text("A\n\n" + line, &lines);
    EXPECT_EQ(dependency_count(schema.dependencies), count) << show(line);
    // Handed to the sink once, as read, and no further read is made.
    EXPECT_EQ(lines, (std::vector<std::string>{"A", "", line})) << show(line);
  }
  // A carriage return at the very end stays in the name.
  SchemaInput schema = read_text("A\n\nA->B\r");
  EXPECT_EQ(reference::names_of(schema.names,
                                dependency_at(schema.dependencies, 0).right),
            Names{"B\r"});
}

struct WholeInput {
  std::string text;
  std::vector<std::string> lines;  // handed to the sink
  std::size_t components;
  std::size_t dependencies;
};

TEST(SchemaInput, WholeInputs) {
  const WholeInput cases[] = {
      {"", {"", ""}, 0, 0},
      {"\n", {"", ""}, 0, 0},
      {"\n\n", {"", "", ""}, 0, 1},
      {"A,B\nB,C\n\nC->B\nB->A\nC->A\n",
       {"A,B", "B,C", "", "C->B", "B->A", "C->A", ""},
       2,
       3},
      {"A,B\r\nB,C\r\n\r\nC->B\r\nB->A\r\nC->A\r\n",
       {"A,B", "B,C", "", "C->B", "B->A", "C->A", ""},
       2,
       3},
      {"A\nB\n\nA->B", {"A", "B", "", "A->B"}, 2, 1},
      // Components only: two empty reads follow, with or without a final
      // line feed.
      {"A\nB\n", {"A", "B", "", ""}, 2, 0},
      {"A\nB", {"A", "B", "", ""}, 2, 0},
      // The second empty line is a dependency with both sides empty.
      {"A\n\n\nA->A\n", {"A", "", "", "A->A", ""}, 1, 2},
      // An empty line inside the dependencies does not end them.
      {"A\n\nA->A\n\nA->A\n", {"A", "", "A->A", "", "A->A", ""}, 1, 3},
      {"  \nA\n\n", {"  ", "A", "", ""}, 2, 0},
      {"\nA->A\n", {"", "A->A", ""}, 0, 1},
      {"A\n\n\r\n", {"A", "", "", ""}, 1, 1},
      {"A\r\r\n\r\n", {"A\r", "", ""}, 1, 0},
  };
  for (const WholeInput& c : cases) {
    std::vector<std::string> lines;
    SchemaInput schema = read_text(c.text, &lines);
    EXPECT_EQ(schema.status, ReadStatus::kOk) << show(c.text);
    EXPECT_EQ(lines, c.lines) << show(c.text);
    EXPECT_EQ(component_count(schema.decomposition), c.components)
        << show(c.text);
    EXPECT_EQ(dependency_count(schema.dependencies), c.dependencies)
        << show(c.text);
    // A second read without parsing makes the very same reads.
    std::vector<std::string> again;
    std::istringstream in(c.text);
    EXPECT_EQ(read_schema_lines(in,
                                [&again](std::string_view line) {
                                  again.emplace_back(line);
                                  return true;
                                }),
              ReadStatus::kOk)
        << show(c.text);
    EXPECT_EQ(again, c.lines) << show(c.text);
  }
}

TEST(SchemaInput, CrLfAndLfGiveTheSameLists) {
  const std::string lf = "A,B\n B\n\nA->B\n\n,A-> B\nA";
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? "\r\n"s : std::string(1, c);
  std::vector<std::string> lf_lines, crlf_lines;
  SchemaInput a = read_text(lf, &lf_lines);
  SchemaInput b = read_text(crlf, &crlf_lines);
  EXPECT_EQ(lf_lines, crlf_lines);
  EXPECT_EQ(reference::from_lists(a.names, a.decomposition),
            reference::from_lists(b.names, b.decomposition));
  auto da = reference::from_lists(a.names, a.dependencies);
  auto db = reference::from_lists(b.names, b.dependencies);
  ASSERT_EQ(da.size(), db.size());
  for (std::size_t i = 0; i < da.size(); ++i) {
    EXPECT_EQ(da[i].left, db[i].left) << i;
    EXPECT_EQ(da[i].right, db[i].right) << i;
  }
}

// Names are scanned and compared eight bytes at a time: names that differ
// only past their first eight bytes, only in a NUL at their end, or whose
// separator falls on either side of a word boundary stay apart, and each
// keeps one id however often it comes.
TEST(SchemaInput, NamesAroundWordBoundaries) {
  const Names names = {"abcdefg",
                       "abcdefgh",
                       "abcdefghi",
                       "abcdefgh\0"s,
                       "abcdefgi",
                       "abcdefghijklmnop",
                       "abcdefghijklmnoq",
                       "abcdefghijklmnopq",
                       "a",
                       "a\0"s,
                       "\0"s,
                       "",
                       "x-y",
                       "abcdefgh-"};
  std::string line;
  for (const std::string& name : names) line += name + ",";
  const std::string text = line + "\n" + line + "\n\nabcdefgh,abcdefghi->" +
                           line + "\nabcdefghijklmnop,a->" + line + "\n";
  SchemaInput schema = read_text(text);
  ASSERT_EQ(component_count(schema.decomposition), 2u) << show(text);
  EXPECT_EQ(schema.names.count(), names.size()) << show(text);
  for (std::size_t c = 0; c < 2; ++c) {
    EXPECT_EQ(reference::names_of(schema.names,
                                  component_at(schema.decomposition, c)),
              names)
        << show(text);
  }
  const Names lefts[] = {{"abcdefgh", "abcdefghi"}, {"abcdefghijklmnop", "a"}};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(reference::names_of(schema.names,
                                  dependency_at(schema.dependencies, i).left),
              lefts[i])
        << show(text);
  }
}

TEST(SchemaInput, LongLinesAndManyNames) {
  std::string name(1 << 20, 'x');
  std::string line = name + "," + name + "y";
  SchemaInput schema = read_text(line + "\n\n" + name + "->" + name + "y\n");
  EXPECT_EQ(component_at(schema.decomposition, 0).size(), 2u);
  EXPECT_EQ(schema.names.count(), 2u);
  EXPECT_EQ(dependency_count(schema.dependencies), 1u);
}

// Names made to share the low bits of the hash from a fixed basis, as an
// input aimed at the name table would be, spread over the slots from this
// run's basis, and still read as themselves.
TEST(SchemaInput, NamesAimedAtOneSlotSpreadOut) {
  constexpr std::uint64_t kFixed = 0xCBF29CE484222325ull;
  constexpr std::uint64_t kSlots = 1024;
  std::vector<std::string> aimed;
  for (std::size_t i = 0; aimed.size() < 2000; ++i) {
    std::string name = "n" + std::to_string(i);
    if (name_hash(name, kFixed) % kSlots == 0) aimed.push_back(name);
  }
  std::vector<int> in_slot(kSlots, 0);
  for (const std::string& name : aimed) ++in_slot[name_hash(name) % kSlots];
  // Spread at random, 2,000 names over 1,024 slots put a dozen in the
  // fullest slot at the very most.
  EXPECT_LT(*std::max_element(in_slot.begin(), in_slot.end()), 16);
  std::string text;
  for (const std::string& name : aimed) text += name + "\n";
  SchemaInput schema = read_text(text);
  ASSERT_EQ(schema.names.count(), aimed.size());
  for (std::size_t i = 0; i < aimed.size(); ++i) {
    EXPECT_EQ(schema.names.name(static_cast<AttributeId>(i)), aimed[i]);
  }
}

// Past a few thousand names the table is asked in prefetched batches, from
// the middle of a line on: every name keeps its one id across both ways.
TEST(SchemaInput, ManyNamesInOneLineAndAcross) {
  std::string forward, backward;
  const int count = 10000;
  for (int i = 0; i < count; ++i) {
    forward += (i > 0 ? "," : "") + std::to_string(i);
    backward += (i > 0 ? "," : "") + std::to_string(count - 1 - i);
  }
  SchemaInput schema = read_text(forward + "\n" + backward + "\n\n" + backward +
                                 "->" + forward + "\n");
  EXPECT_EQ(schema.names.count(), static_cast<std::size_t>(count));
  const AttributeSet first = component_at(schema.decomposition, 0);
  EXPECT_EQ(ids_of(component_at(schema.decomposition, 1)), ids_of(first));
  const Dependency d = dependency_at(schema.dependencies, 0);
  EXPECT_EQ(ids_of(d.left), ids_of(first));
  EXPECT_EQ(ids_of(d.right), ids_of(first));
  for (AttributeId id : first) {
    EXPECT_EQ(schema.names.name(id), std::to_string(id)) << id;
  }
}

// Left sides of 255 names or more are kept apart from the short ones; the
// dependencies around them keep their own sides.
TEST(SchemaInput, LongLeftSides) {
  for (std::size_t size : {254u, 255u, 256u, 1000u}) {
    std::string left;
    for (std::size_t i = 0; i < size; ++i) {
      left += (i > 0 ? "," : "") + std::to_string(i);
    }
    SchemaInput schema =
        read_text("C\n\nA->B\n" + left + "->X,Y\n" + left + "->Z\nB->A\n");
    ASSERT_EQ(dependency_count(schema.dependencies), 4u) << size;
    const std::size_t expected_left[] = {1, size, size, 1};
    const std::size_t expected_right[] = {1, 2, 1, 1};
    for (std::size_t i = 0; i < 4; ++i) {
      Dependency d = dependency_at(schema.dependencies, i);
      EXPECT_EQ(d.left.size(), expected_left[i]) << size << " " << i;
      EXPECT_EQ(d.right.size(), expected_right[i]) << size << " " << i;
    }
    EXPECT_EQ(reference::names_of(schema.names,
                                  dependency_at(schema.dependencies, 1).right),
              (Names{"X", "Y"}));
    EXPECT_EQ(reference::names_of(schema.names,
                                  dependency_at(schema.dependencies, 3).left),
              Names{"B"});
  }
}

// A stream whose buffer shows nothing ahead (as standard input synced with
// C's does) is read to its end all the same.
TEST(SchemaInput, StreamWithoutLookahead) {
  struct OneByOne : std::streambuf {
    explicit OneByOne(std::string text) : text_(std::move(text)) {}
    int_type underflow() override {
      return at_ < text_.size() ? traits_type::to_int_type(text_[at_])
                                : traits_type::eof();
    }
    int_type uflow() override {
      return at_ < text_.size() ? traits_type::to_int_type(text_[at_++])
                                : traits_type::eof();
    }
    std::string text_;
    std::size_t at_ = 0;
  };
  const std::string text = "A,B\nB,C\n\nC->B\nB->A\nC->A";
  OneByOne buffer(text);
  std::istream in(&buffer);
  std::vector<std::string> lines;
  SchemaInput schema = read_schema_input(in, [&lines](std::string_view line) {
    lines.emplace_back(line);
    return true;
  });
  EXPECT_EQ(schema.status, ReadStatus::kOk);
  EXPECT_EQ(lines, (std::vector<std::string>{"A,B", "B,C", "", "C->B", "B->A",
                                             "C->A"}));
  EXPECT_EQ(dependency_count(schema.dependencies), 3u);
}

// The line the sink refuses is the last one read, and is not parsed; the
// lines before it are, when parsed on the reader's thread. (Parsed apart,
// the parser sees only the blocks read to their end.)
TEST(SchemaInput, StopsWhenTheSinkRefuses) {
  for (bool parse_apart : {false, true}) {
    std::istringstream in("A\nB\n\nA->B\n");
    int calls = 0;
    ReadOptions options;
    options.parse_apart = parse_apart;
    SchemaInput schema = read_schema_input(
        in, [&calls](std::string_view) { return ++calls < 2; }, options);
    EXPECT_EQ(schema.status, ReadStatus::kSinkError) << parse_apart;
    EXPECT_EQ(calls, 2) << parse_apart;
    if (!parse_apart) {
      EXPECT_EQ(component_count(schema.decomposition), 1u);
    }
  }
}

// Parsed on a thread of its own, an input gives the lists, names, status
// and lines of parsing it on the reader's thread: random inputs of every
// kind, CR LF, no final line feed, and lines longer than the parser's
// queue takes in one chunk.
TEST(SchemaInput, ParsedApartGivesTheSameLists) {
  random_inputs::Rng rng(11);
  std::vector<std::string> texts = {"", "\n", "A", "A\n\nA->B",
                                    "A,B\r\n\r\n->B"};
  for (int i = 0; i < 300; ++i) {
    texts.push_back(i % 3 == 0   ? random_inputs::small_input(rng)
                    : i % 3 == 1 ? random_inputs::chain_input(rng)
                                 : random_inputs::hostile_input(rng));
  }
  std::string long_lines = std::string(100000, 'A') + ",B\n\n";
  for (int i = 0; i < 2000; ++i) {
    long_lines += "A,B->" + std::string(i % 97 == 0 ? 70000 : 3, 'C') + "\n";
  }
  texts.push_back(long_lines);
  ReadOptions apart;
  apart.parse_apart = true;
  for (const std::string& text : texts) {
    std::vector<std::string> here_lines, apart_lines;
    const SchemaInput here = read_text(text, &here_lines);
    const SchemaInput got = read_text(text, &apart_lines, apart);
    EXPECT_EQ(got.status, here.status) << show(text);
    EXPECT_TRUE(apart_lines == here_lines) << show(text);
    EXPECT_TRUE(got.decomposition == here.decomposition) << show(text);
    EXPECT_TRUE(got.dependencies == here.dependencies) << show(text);
    ASSERT_EQ(got.names.count(), here.names.count()) << show(text);
    for (std::size_t id = 0; id < here.names.count(); ++id) {
      const auto a = static_cast<AttributeId>(id);
      ASSERT_EQ(got.names.name(a), here.names.name(a)) << show(text);
    }
  }
}

}  // namespace

}  // namespace fdpreserve::internal
