// fdpreserve-explain's textbook certificates on seeded random inputs,
// each checked from the outside by enumeration over the input's names:
// the closure's steps replay, the cover (read back from the text) has the
// list's closures and nothing to spare, each projection holds and is
// complete where it says so, each counterexample's rows satisfy every
// component's dependencies and break the lost one, and the comparison of
// two lists names exactly the dependencies the other does not imply.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "explain_fixture.h"

namespace fdpreserve::internal {

using nlohmann::json;

namespace {

using Mask = std::uint32_t;

struct Fd {
  Mask left = 0;
  Mask right = 0;
};

// The tool's closure: the empty set's is empty, and an empty left side
// fires on any other set.
Mask closure(Mask x, const std::vector<Fd>& list) {
  if (x == 0) return 0;
  for (Mask before = 0; before != x;) {
    before = x;
    for (const Fd& fd : list) {
      if ((fd.left & ~x) == 0) x |= fd.right;
    }
  }
  return x;
}

// Every subset of `within`, as masks.
template <typename Visit>
void subsets(Mask within, Visit visit) {
  for (Mask x = within;; x = (x - 1) & within) {
    visit(x);
    if (x == 0) break;
  }
}

// The names of one input as bits: every name it holds, then `extra`
// (names no list holds), with their JSON strings.
class Bits {
 public:
  Bits(const AttributeNames& names, const std::vector<std::string>& extra) {
    for (std::size_t id = 0; id < names.count(); ++id) {
      add(std::string(names.name(static_cast<AttributeId>(id))));
    }
    for (const std::string& name : extra) add(name);
  }
  Mask all() const { return static_cast<Mask>((1ull << names_.size()) - 1); }
  Mask bit(const std::string& name) const { return Mask{1} << index_.at(name); }
  Mask of(const reference::AttributeSet& set) const {
    Mask m = 0;
    for (const std::string& name : set) m |= bit(name);
    return m;
  }
  Mask of_json(const json& names) const {
    Mask m = 0;
    for (const json& name : names) m |= Mask{1} << by_json_.at(name);
    return m;
  }
  // The names of `m` sorted byte by byte, as the JSON document lists them.
  json json_of(Mask m) const {
    reference::AttributeSet set;
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (m >> i & 1) set.insert(names_[i]);
    }
    return names_json(set);
  }
  std::vector<Fd> list(const reference::DependencyList& list) const {
    std::vector<Fd> out;
    for (const reference::Dependency& d : list) {
      out.push_back({of(d.left), of(d.right)});
    }
    return out;
  }

 private:
  void add(const std::string& name) {
    index_[name] = names_.size();
    ASSERT_TRUE(by_json_.emplace(as_json_text(name), names_.size()).second)
        << show(name);
    names_.push_back(name);
  }
  std::vector<std::string> names_;
  std::map<std::string, std::size_t> index_;
  std::map<std::string, std::size_t> by_json_;
};

// A cover's (or a projection's) dependencies from the JSON document.
std::vector<Fd> cover_of(const Bits& bits, const json& items) {
  std::vector<Fd> out;
  for (const json& item : items) {
    out.push_back({bits.of_json(item["left"]), bits.of_json(item["right"])});
  }
  return out;
}

// Nothing of `cover` can be dropped: no dependency, no left-side name,
// and none is there twice.
void expect_minimal(const std::vector<Fd>& cover, const std::string& what) {
  for (std::size_t k = 0; k < cover.size(); ++k) {
    std::vector<Fd> rest = cover;
    rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(k));
    EXPECT_FALSE(closure(cover[k].left, rest) & cover[k].right)
        << what << ": dependency " << k << " follows from the others";
    for (Mask a = cover[k].left; a != 0; a &= a - 1) {
      const Mask less = cover[k].left & ~(a & -a);
      EXPECT_FALSE(closure(less, cover) & cover[k].right)
          << what << ": dependency " << k << " has a name to spare";
    }
  }
}

// One random input's JSON document with every certificate asked, and what
// checks it: the input's lists as bits.
struct Certified {
  const RandomCase& c;
  const Bits& bits;
  const std::vector<Fd>& list;
  const json& doc;
  const std::string& what;
  std::size_t first;  // the line of the first dependency

  const Fd& at_line(const json& line) const {
    return list.at(line.get<std::size_t>() - first);
  }

  // Each step fires on what the steps before it reached and adds what it
  // brings that is new; the last leaves nothing to add.
  void check_closure(const reference::AttributeSet& of) const {
    const json& found = doc["closure"];
    Mask reached = bits.of(of);
    EXPECT_EQ(found["of"], bits.json_of(reached)) << what;
    for (const json& step : found["steps"]) {
      const Fd& fd = at_line(step["line"]);
      EXPECT_TRUE(reached != 0 && (fd.left & ~reached) == 0) << what;
      const Mask adds = bits.of_json(step["adds"]);
      EXPECT_EQ(adds, fd.right & ~reached) << what;
      EXPECT_NE(adds, 0u) << what;
      reached |= adds;
    }
    EXPECT_EQ(reached, closure(bits.of(of), list)) << what;
    EXPECT_EQ(found["names"], bits.json_of(reached)) << what;
  }

  // The cover read back from `text`, the companion's --cover: the very
  // dependencies of the document, in the order of the lines they come
  // from, each cut from its line; every set of names has the same closure
  // under it as under the list.
  void check_cover(const std::string& text) const {
    const std::size_t at = text.find("cover: ");
    ASSERT_NE(at, std::string::npos) << what;
    const SchemaInput back =
        read_text("\n" + text.substr(text.find('\n', at) + 1));
    const json& cover = doc["cover"];
    ASSERT_EQ(dependency_count(back.dependencies), cover.size()) << what;
    const reference::DependencyList read_back =
        reference::from_lists(back.names, back.dependencies);
    std::size_t last_line = 0;
    for (std::size_t k = 0; k < cover.size(); ++k) {
      EXPECT_EQ(names_json(read_back[k].left), cover[k]["left"]) << what;
      EXPECT_EQ(names_json(read_back[k].right), cover[k]["right"]) << what;
      EXPECT_EQ(cover[k]["right"].size(), 1u) << what;
      EXPECT_GE(cover[k]["line"], last_line) << what;
      last_line = cover[k]["line"];
      const Fd& source = at_line(cover[k]["line"]);
      EXPECT_EQ(bits.of_json(cover[k]["left"]) & ~source.left, 0u) << what;
      EXPECT_NE(bits.of_json(cover[k]["right"]) & source.right, 0u) << what;
    }
    const std::vector<Fd> covered = cover_of(bits, cover);
    subsets(bits.all(), [&](Mask x) {
      EXPECT_EQ(closure(x, covered), closure(x, list)) << what << " of " << x;
    });
    expect_minimal(covered, what + " cover");
  }

  // Each projection: dependencies that hold inside the component, each
  // put there by the line it names; complete, the closures of every part
  // of the component cut to it.
  void check_projections() const {
    ASSERT_EQ(doc["components"].size(), c.components.size()) << what;
    for (std::size_t i = 0; i < c.components.size(); ++i) {
      const json& items = doc["components"][i]["projection"];
      const Mask relation = bits.of(c.components[i]);
      const std::vector<Fd> kept = cover_of(bits, items);
      for (std::size_t k = 0; k < kept.size(); ++k) {
        const Fd& fd = kept[k];
        const Fd& source = at_line(items[k]["line"]);
        const Mask reach = closure(fd.left, list);
        EXPECT_EQ((fd.left | fd.right) & ~relation, 0u) << what;
        EXPECT_EQ(fd.right & fd.left, 0u) << what;
        EXPECT_NE(fd.right & reach, 0u) << what;
        EXPECT_TRUE(fd.left != 0 && (source.left & ~reach) == 0 &&
                    (source.right & fd.right) != 0)
            << what << " component " << i;
      }
      expect_minimal(kept, what + " projection " + std::to_string(i));
      if (!doc["components"][i]["projection_complete"].get<bool>()) continue;
      subsets(relation, [&](Mask x) {
        EXPECT_EQ(closure(x, kept), closure(x, list) & relation)
            << what << " component " << i << " of " << x;
      });
    }
  }

  // Each counterexample: two rows over every name of the input that agree
  // exactly on Z; every component's projection of them satisfies each
  // dependency that holds on it; they break the lost one.
  void check_counterexamples() const {
    const Mask input_names = bits.all() & ~bits.bit("new");
    for (std::size_t d = 0; d < c.list.size(); ++d) {
      const json& item = doc["dependencies"][d];
      if (item["preserved"].get<bool>()) {
        EXPECT_FALSE(item.contains("counterexample")) << what;
        continue;
      }
      const json& columns = item["counterexample"]["columns"];
      const json& rows = item["counterexample"]["rows"];
      ASSERT_EQ(columns, bits.json_of(input_names)) << what;
      ASSERT_EQ(rows.size(), 2u) << what;
      Mask agree = 0;
      for (std::size_t j = 0; j < columns.size(); ++j) {
        if (rows[0][j] == rows[1][j]) {
          agree |= bits.of_json(json::array({columns[j]}));
        }
      }
      EXPECT_EQ(agree,
                bits.of(reference::reach(c.list[d], c.components, c.list)))
          << what << " line " << item["line"];
      for (const reference::AttributeSet& names : c.components) {
        const Mask component = bits.of(names);
        subsets(component & agree, [&](Mask x) {
          const Mask held = closure(x, list) & component;
          EXPECT_EQ(held & ~agree, 0u) << what << " line " << item["line"];
        });
      }
      EXPECT_EQ(list[d].left & ~agree, 0u) << what;
      EXPECT_NE(list[d].right & ~agree, 0u) << what;
    }
  }
};

class TextbookRandom : public Explain {
 protected:
  // The closure of `arg`'s names `of`, the cover, the projections and the
  // counterexamples of `c`'s JSON document; the cover of its text.
  void check_certificates(const RandomCase& c, const std::string& arg,
                          const reference::AttributeSet& of) {
    const SchemaInput schema = read_text(c.text);
    const Bits bits(schema.names, {"new"});
    const std::vector<Fd> list = bits.list(c.list);
    ProcessResult r = explain(c.text, {"--json", "--closure", arg, "--cover",
                                       "--project", "--counterexamples"});
    const json doc = json::parse(r.out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << show(c.text) << show(r.out);
    const std::string what = show(c.text) + " --closure " + show(arg);
    const Certified certified{c,   bits, list,
                              doc, what, c.components.size() + 2};
    certified.check_closure(of);
    certified.check_cover(explain(c.text, {"--cover"}).out);
    certified.check_projections();
    certified.check_counterexamples();
  }

  // --equivalent against `file`, holding `file_list` after `file_first`
  // lines: the status, and exactly the dependencies of either list that
  // the other does not imply, with what their left side reaches there.
  void check_equivalence(const RandomCase& c, const std::string& file,
                         const std::vector<std::string>& file_lines,
                         std::size_t file_first) {
    write_file(path("file"), file);
    const SchemaInput schema = read_text(c.text);
    const SchemaInput other = read_text(file);
    const reference::DependencyList other_list =
        reference::from_lists(other.names, other.dependencies);
    std::vector<std::string> extra = {"new"};
    for (std::size_t id = 0; id < other.names.count(); ++id) {
      const std::string name(other.names.name(static_cast<AttributeId>(id)));
      bool known = false;
      for (std::size_t k = 0; k < schema.names.count(); ++k) {
        known = known || schema.names.name(static_cast<AttributeId>(k)) == name;
      }
      if (!known) extra.push_back(name);
    }
    const Bits bits(schema.names, extra);
    const std::vector<Fd> lists[2] = {bits.list(c.list), bits.list(other_list)};
    const std::vector<std::string>* lines[2] = {&c.lines, &file_lines};
    const std::size_t firsts[2] = {c.components.size() + 1, file_first};
    json expected = json::array();
    for (int k = 0; k < 2; ++k) {
      for (std::size_t d = 0; d < lists[k].size(); ++d) {
        const Fd& fd = lists[k][d];
        // What an empty left side reaches: what any other set does.
        const Mask fresh = bits.bit("new");
        const Mask reach = fd.left == 0 ? closure(fresh, lists[1 - k]) & ~fresh
                                        : closure(fd.left, lists[1 - k]);
        if ((fd.right & ~reach) == 0) continue;
        expected.push_back({{"input", k + 1},
                            {"line", firsts[k] + d + 1},
                            {"text", as_json_text((*lines[k])[firsts[k] + d])},
                            {"reached", bits.json_of(reach)},
                            {"missing", bits.json_of(fd.right & ~reach)}});
      }
    }
    ProcessResult r =
        explain(c.text, {"--json", "--equivalent", path("file").string()});
    const json doc = json::parse(r.out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << show(c.text) << show(file);
    EXPECT_EQ(doc["not_implied"], expected) << show(c.text) << show(file);
    EXPECT_EQ(doc["equivalent"], expected.empty()) << show(c.text);
    EXPECT_EQ(r.status, expected.empty() ? 0 : 1) << show(c.text);
  }
};

TEST_F(TextbookRandom, CertificatesHold) {
  random_inputs::Rng rng(29);
  for (int round = 0; round < 150; ++round) {
    const RandomCase c = random_case(rng, round);
    // The closure of a few of the input's names, a new one now and then,
    // written as a component line writes them.
    const SchemaInput schema = read_text(c.text);
    reference::AttributeSet of;
    for (std::size_t id = 0; id < schema.names.count(); ++id) {
      if (random_inputs::pick(rng, 0, 2) == 0) {
        of.insert(std::string(schema.names.name(static_cast<AttributeId>(id))));
      }
    }
    if (random_inputs::pick(rng, 0, 4) == 0) of.insert("new");
    std::string arg = of.count("") ? "," : "";
    for (const std::string& name : of) {
      if (name.empty()) continue;
      if (!arg.empty() && arg != ",") arg += ',';
      arg += name;
    }
    check_certificates(c, arg, of);

    // The list against itself shuffled, after components of its own, and
    // against the same with one dependency's sides swapped.
    const std::size_t first = c.components.size() + 1;
    std::vector<std::string> body(c.lines.begin() + first,
                                  c.lines.begin() + first + c.list.size());
    std::shuffle(body.begin(), body.end(), rng);
    for (bool changed : {false, true}) {
      if (changed && !body.empty()) {
        std::string& line = body[random_inputs::pick(rng, 0, body.size() - 1)];
        const std::size_t arrow = line.find("->");
        if (arrow != std::string::npos) {
          line = line.substr(arrow + 2) + "->" + line.substr(0, arrow);
        }
      }
      const bool own = random_inputs::pick(rng, 0, 1) == 1;
      std::vector<std::string> file_lines;
      if (own) file_lines.push_back("Q,R");
      file_lines.push_back("");
      std::string file;
      for (const std::string& line : file_lines) file += line + "\n";
      for (const std::string& line : body) {
        file += line + "\n";
        file_lines.push_back(line);
      }
      check_equivalence(c, file, file_lines, own ? 2 : 1);
    }
    if (HasFailure()) return;
  }
}

}  // namespace

}  // namespace fdpreserve::internal
