// Header conflicts of a WRITE or TRANSFER with the WRITE, TRANSFER and READ
// statements accepted before it: each clash a semantic error of the
// statement with its explanation, at most one per table compared, in the
// order writes, transfers (or reads, transfers).
#include "statements/header_conflicts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cmf_store_fixture.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"

namespace {

using table_store::at;
using test_support::run_captured;

// A message as the terminal shows it: each new-record escape starts a line
// of its own, which the output opens with a blank.
std::string shown(std::string message) {
  // The escape is three characters, two backslashes and an n, which is why three are replaced. The
  // replacement holds no backslash, so searching on from the same place cannot find it again and
  // the loop ends.
  for (std::size_t p = message.find("\\\\n"); p != std::string::npos; p = message.find("\\\\n", p)) {
    message.replace(p, 3, "\n ");
  }
  return message;
}

// Logical files: 1 A (old), 2 B (new), 3 C (old).
struct transfer_row {
  // The sign carries the kind of target: {1, -1, "ABCD"} goes from file 1 to the updated version
  // of file 1, while {1, 2, "ABCD"} goes to the new file 2.
  std::int32_t from, to;  // to < 0: the updated version of file -to
  std::string header;
};
struct write_row {
  std::int32_t file;
  std::string header;
};

// Fills the tables of earlier statements directly, without parsing any, and then asks qbswtr
// whether one more write would clash with them. The statement text is a fixed dummy; what is being
// checked comes from the arguments and, for a transfer, from the source file stored in the table.
class HeaderConflictsTest : public test_support::reset_around_each {
 protected:
  void tables(const std::vector<write_row>& writes, const std::vector<transfer_row>& transfers,
              const std::vector<write_row>& reads) {
    // The room for four transfers covers the entries a row lists and the uncounted one after them,
    // where the source of the checked transfer is placed.
    qbqgcom1::qbalfl("p", 3, st_);
    qbqgcom1::qbalwr("p", 4, st_);
    qbqgcom1::qbaltr("p", 4, st_);
    qbqgcom1::qbalrd("p", 4, st_);
    auto& q = qbqgcom1::vars();
    q.numfl = 3;
    at(q.fllnam, 1) = "A";
    at(q.fllnam, 2) = "B";
    at(q.fllnam, 3) = "C";
    for (const auto& w : writes) {
      // The counts go up from the value they already hold, and only numfl is set outright. The run
      // state therefore has to be reset between two calls, or the entries of the previous row
      // would be compared as well.
      ++q.numwr;
      at(q.wrfln, q.numwr) = w.file;
      at(q.wrhd, q.numwr) = w.header;
    }
    for (const auto& t : transfers) {
      ++q.numtr;
      at(q.trfln1, q.numtr) = t.from;
      at(q.trfln2, q.numtr) = t.to;
      at(q.trhd, q.numtr) = t.header;
    }
    for (const auto& r : reads) {
      ++q.numrd;
      at(q.rdfln, q.numrd) = r.file;
      at(q.rdhd, q.numrd) = r.header;
    }
    const std::string stmt = "xtransfer x ;";
    test_support::fill_cmf_store({stmt});
    qbpflags::vars().semchk = true;
    text_ = {test_support::store(), 1, static_cast<std::int32_t>(stmt.size())};
  }
  statement_reader::statement_text text_;
  std::string st_ = std::string(70, ' ');
};

TEST_F(HeaderConflictsTest, ClashesWithEarlierStatements) {
  struct row {
    std::string what;
    std::vector<write_row> writes;
    std::vector<transfer_row> transfers;
    std::vector<write_row> reads;
    // Zero stands for a WRITE, which has no source file.
    std::int32_t source;  // source of the transfer being checked (its entry numtr + 1)
    std::int32_t file;
    std::string header;
    // With 'w' the target is a new file and the earlier writes and transfers are compared; with
    // 'u' it is the updated version of an old file and the earlier reads take the place of the
    // writes.
    char kind;
    std::vector<std::string> messages;  // in order; empty: no clash
  };
  const std::string same_b = R"(\\n  same header "ABCD" on this file 'B'.)";
  // Headers are compared without regard to case, and the message quotes the spelling of the
  // statement being checked, so "abcd" after "ABCD" is reported as "abcd". The codes " % r" and "
  // % w" stand for all unread and all unwritten headers. They are matched against each other for
  // the same pair of files, not against a transfer of one named header.
  const std::vector<row> rows = {
      {"transfer of a header from another file in another case",
       {}, {{1, 2, "abcd"}}, {}, 3, 2, "ABCD", 'w',
       {" A previous TRANSFER statement writes to the" + same_b}},
      {"write after a write and a transfer",
       {{2, "ABCD"}}, {{1, 2, "ABCD"}}, {}, 0, 2, "abcd", 'w',
       {std::string(" A previous WRITE statement writes to the") + R"(\\n  same header "abcd" on this file 'B'.)",
        std::string(" A previous TRANSFER statement writes to the") + R"(\\n  same header "abcd" on this file 'B'.)"}},
      {"same header to another file", {{3, "ABCD"}}, {{1, 3, "ABCD"}}, {}, 0, 2, "ABCD", 'w', {}},
      {"a header after all unread to the same file", {}, {{1, 2, " % r"}}, {}, 1, 2, "ABCD", 'w', {}},
      {"only the first of two earlier writes is reported",
       {{2, "ABCD"}, {2, "abcd"}}, {}, {}, 0, 2, "ABCD", 'w',
       {" A previous WRITE statement writes to the" + same_b}},
      {"unread after unwritten between the same files", {}, {{1, 2, " % w"}}, {}, 1, 2, " % r", 'w',
       {R"( This transfers all unread from file "A" to file "B".\\n A previous TRANSFER statement transfers all unwritten\\n  between the same files. \\n Together these will produce duplicate headers on the new file.)"}},
      {"unwritten after unread between the same files", {}, {{1, 2, " % r"}}, {}, 1, 2, " % w", 'w',
       {R"( This transfers all unwritten from file "A" to file "B".\\n A previous TRANSFER statement transfers all unread\\n  between the same files. \\n Together these will produce duplicate headers on the new file.)"}},
      {"unread twice between the same files", {}, {{1, 2, " % r"}}, {}, 1, 2, " % r", 'w',
       {" A previous TRANSFER statement already does this."}},
      {"unread from another file to the same file", {}, {{3, 2, " % r"}}, {}, 1, 2, " % r", 'w', {}},
      {"codes are not compared with a transfer of one header", {}, {{1, 2, "ABCD"}}, {}, 1, 2, " % r", 'w', {}},
      {"a header a READ takes, to the updated file", {}, {}, {{1, "abcd"}}, 1, 1, "ABCD", 'u',
       {" A previous READ statement means is a write to the" +
        std::string(R"(\\n  same header "ABCD" on updated file 'A'.)")}},
      {"a read and a transfer of the header to the updated file", {}, {{1, -1, "ABCD"}}, {{1, "ABCD"}}, 1, 1, "ABCD",
       'u',
       {" A previous READ statement means is a write to the" +
            std::string(R"(\\n  same header "ABCD" on updated file 'A'.)"),
        " A previous TRANSFER statement writes to the" +
            std::string(R"(\\n  same header "ABCD" on updated file 'A'.)")}},
      {"a read from another file", {}, {}, {{3, "ABCD"}}, 1, 1, "ABCD", 'u', {}},
      {"a new-file transfer is not one to the updated file", {}, {{1, 2, "ABCD"}}, {}, 1, 1, "ABCD", 'u', {}},
      {"unread to the updated file twice", {}, {{1, -1, " % r"}}, {}, 1, 1, " % r", 'u',
       {" A previous TRANSFER statement already does this."}},
      {"unread to the updated file of another file", {}, {{3, -3, " % r"}}, {}, 1, 1, " % r", 'u', {}},
      {"unwritten to the updated file is the parser's to refuse", {}, {{1, -1, " % r"}}, {}, 1, 1, " % w", 'u', {}},
  };
  for (const auto& r : rows) {
    tables(r.writes, r.transfers, r.reads);
    // The entry behind the last counted one describes the transfer under check. Since numtr is not
    // raised, it is not taken for an earlier statement that clashes with itself.
    at(qbqgcom1::vars().trfln1, qbqgcom1::vars().numtr + 1) = r.source;
    bool notok = false;
    const auto out = run_captured([&] { notok = header_conflicts::qbswtr(r.file, r.header, r.kind, 11, text_, st_); });
    EXPECT_FALSE(out.stopped) << r.what;
    EXPECT_EQ(notok, !r.messages.empty()) << r.what;
    // The number of semantic errors must equal the number of messages, so an extra report fails
    // the row even if the listed texts are all present.
    EXPECT_EQ(qbsdec::vars().nsmer, static_cast<int>(r.messages.size())) << r.what << out.out;
    EXPECT_EQ(qbsdec::vars().krok, r.messages.empty()) << r.what;
    EXPECT_EQ(qbsdec::vars().nsyer, 0) << r.what;
    // Each search starts behind the previous match, which tests the order of the messages too: the
    // one about a WRITE or READ has to come before the one about a TRANSFER.
    std::size_t from = 0;
    for (const auto& m : r.messages) {
      const auto p = out.out.find(shown(m), from);
      EXPECT_NE(p, std::string::npos) << r.what << ": " << m << "\n" << out.out;
      if (p != std::string::npos) from = p + shown(m).size();
    }
    reset_run_state();
  }
}

TEST_F(HeaderConflictsTest, CallerErrorsStopTheRun) {
  struct row {
    std::int32_t file;
    std::string header;
    char kind;
    std::string text;
  };
  // A file number of zero, a blank header and a kind other than 'w' or 'u' are not mistakes in a
  // statement but wrong calls, so they stop the run instead of adding to the error counts.
  const std::vector<row> rows = {
      {0, "ABCD", 'w', "E-Unexpected WRFLNO/WRHEAD"},
      {2, "    ", 'w', "E-Unexpected WRFLNO/WRHEAD"},
      {2, "ABCD", 'r', "E-Unexpected WRFLTP"},
  };
  for (const auto& r : rows) {
    // Empty tables leave nothing to clash with, so the stop can come only from the arguments.
    tables({}, {}, {});
    const auto out = run_captured([&] { header_conflicts::qbswtr(r.file, r.header, r.kind, 11, text_, st_); });
    EXPECT_TRUE(out.stopped) << r.text;
    // The text is looked for in both streams together, so it does not matter which of them carries
    // the stop message.
    EXPECT_NE((out.out + out.err).find(r.text), std::string::npos) << out.out << out.err;
    reset_run_state();
  }
}

}  // namespace
