// The reader of a regular file in shares on several threads, held to one
// read of it, and the digest of the lines that identifies a read.
#include "fdpreserve/schema_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fdpreserve/line_digest.h"
#include "fdpreserve/schema_lists.h"
#include "support/random_inputs.h"
#include "support/temp_dir.h"
#include "support/test_support.h"

namespace fdpreserve::internal {

namespace {

// A file read in shares on several threads gives what one read of it
// gives: the same names in the same order, the same lists, the same
// status, and the digest of the lines the sink would have seen. The shares
// are made a few bytes long, so that their bounds fall everywhere: inside
// names, on line feeds, between a carriage return and its line feed.
class SchemaFileTest : public TempDirTest {
 protected:
  void expect_same_as_one_read(const std::string& text) {
    LineDigest expected_digest;
    std::istringstream in(text);
    const SchemaInput expected =
        read_schema_input(in, [&expected_digest](std::string_view line) {
          expected_digest.add(line);
          return true;
        });
    write_file(path("input"), text);
    for (std::size_t threads : {2u, 3u, 8u}) {
      for (std::size_t min_share : {1u, 3u, 16u, 1000u}) {
        FileReadOptions options;
        options.threads = threads;
        options.min_share = min_share;
        SchemaInput schema;
        LineDigest digest;
        ASSERT_TRUE(
            read_schema_file(path("input").c_str(), options, &schema, &digest))
            << show(text);
        const std::string where = show(text) + " threads " +
                                  std::to_string(threads) + " min_share " +
                                  std::to_string(min_share);
        EXPECT_EQ(schema.status, expected.status) << where;
        EXPECT_EQ(digest, expected_digest) << where;
        ASSERT_EQ(schema.names.count(), expected.names.count()) << where;
        for (std::size_t id = 0; id < expected.names.count(); ++id) {
          const auto a = static_cast<AttributeId>(id);
          ASSERT_EQ(schema.names.name(a), expected.names.name(a)) << where;
        }
        using Lists = SchemaLists;
        EXPECT_EQ(Lists::ids(schema.decomposition),
                  Lists::ids(expected.decomposition))
            << where;
        EXPECT_TRUE(schema.decomposition == expected.decomposition) << where;
        const DependencyList& got = schema.dependencies;
        const DependencyList& want = expected.dependencies;
        EXPECT_EQ(Lists::ids(got), Lists::ids(want)) << where;
        EXPECT_EQ(Lists::ends(got), Lists::ends(want)) << where;
        EXPECT_EQ(Lists::left_sizes(got), Lists::left_sizes(want)) << where;
        EXPECT_EQ(Lists::long_lefts(got), Lists::long_lefts(want)) << where;
      }
    }
  }
};

TEST_F(SchemaFileTest, SameAsOneRead) {
  std::string many_components;  // too many names to give every share
  for (int i = 0; i < 5000; ++i) many_components += std::to_string(i) + ",";
  std::string long_left;
  for (int i = 0; i < 300; ++i) long_left += "L" + std::to_string(i) + ",";
  const std::string texts[] = {
      "",
      "\n\n",
      "A,B\nB,C\n\nC->B\nB->A\nC->A\n",
      "A,B\r\nB,C\r\n\r\nC->B\r\nB->A\r\nC->A\r\n",
      "A\nB\n\nA->B",
      "A\nB\n\nA->B\nB->",
      "A\nB\n\nA->B\nB->A\r",
      "A\nB\n",
      "A\n\n\n\n\nA->A\n\n",
      "A,B\n\nX->Y\nB->Z\nZ,Y->A\nQ,P,O->N,M\nA->B\nN->Q\n",
      "A\n\nA->B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U,V,W\nW->V,U\n",
      many_components + "\n\n4999,17->3\nnew,4->new2\n3->4999\n",
      "A\n\nA->B\n" + long_left + "->A\nB->" + long_left + "\n" + long_left +
          "->B,C\nC->A\n",
  };
  for (const std::string& text : texts) expect_same_as_one_read(text);
  random_inputs::Rng rng(20261220);
  for (int i = 0; i < 40; ++i) {
    expect_same_as_one_read(i % 2 == 0 ? random_inputs::small_input(rng)
                                       : random_inputs::hostile_input(rng));
  }
}

TEST_F(SchemaFileTest, NotOpened) {
  SchemaInput schema;
  LineDigest digest;
  EXPECT_FALSE(read_schema_file(path("missing").c_str(), FileReadOptions(),
                                &schema, &digest));
  EXPECT_FALSE(
      read_schema_file(dir_.c_str(), FileReadOptions(), &schema, &digest));
}

// Digests of the parts of a run of lines, joined in order, are the digest
// of the whole run; another order, or other lines, give another.
TEST(LineDigest, JoinedParts) {
  const std::vector<std::string> lines = {"A,B", "", "A->B", "", "B->A", "x"};
  LineDigest whole;
  for (const std::string& line : lines) whole.add(line);
  for (std::size_t cut = 0; cut <= lines.size(); ++cut) {
    LineDigest first, second;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      (i < cut ? first : second).add(lines[i]);
    }
    first.append(second);
    EXPECT_EQ(first, whole) << cut;
  }
  LineDigest swapped;
  for (std::size_t i : {0, 1, 4, 3, 2, 5}) swapped.add(lines[i]);
  EXPECT_FALSE(swapped == whole);
  LineDigest fewer;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) fewer.add(lines[i]);
  EXPECT_FALSE(fewer == whole);
}

}  // namespace

}  // namespace fdpreserve::internal
