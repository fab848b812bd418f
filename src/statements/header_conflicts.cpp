// Header conflicts of WRITE, TRANSFER and READ statements (qbswtr).

#include "statements/header_conflicts.h"

#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"

namespace header_conflicts {

namespace {

using table_store::at;

constexpr std::string_view tag = "QBSWTR";

// A header padded or cut to its 4 characters.
std::string four(std::string_view h) {
  // "AB" becomes "AB" and two blanks, and "ABCDE" becomes "ABCD", so headers of different written
  // lengths compare alike.
  std::string s(h.substr(0, 4));
  s.resize(4, ' ');
  return s;
}

// The codes are matched exactly, letter case included, so the argument must already have been
// through four().
bool is_code(std::string_view h4) { return h4 == all_unread || h4 == all_unwritten; }

// Two real headers are the same when they agree with letter case ignored.
bool same_header(std::string_view a, std::string_view b) { return statement_reader::same_name(four(a), four(b)); }

std::string file_name(std::int32_t f) { return std::string(at(qbqgcom1::vars().fllnam, f).trimmed()); }

}  // namespace

// The kind of file and whether the header is a code choose which tables are searched. In the
// transfer table a positive trfln2 is a new file and a negative one the updated version of that
// old file. All unwritten headers going to an updated file are compared with nothing and give
// false.
bool qbswtr(std::int32_t wrflno, std::string_view wrhead, char wrfltp, std::int32_t sttok,
            const statement_reader::statement_text& s, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  const std::string h = four(wrhead);
  if (wrflno < 1 || fixed_text::trim_right(h).empty()) {
    termination::status_stop(tag, "E-Unexpected WRFLNO/WRHEAD", termination::prog_err_id, errmes);
    return false;
  }
  if (wrfltp != 'w' && wrfltp != 'u') {
    termination::status_stop(tag, "E-Unexpected WRFLTP", termination::prog_err_id, errmes);
    return false;
  }
  const auto& q = qbqgcom1::vars();
  const std::int32_t f = wrflno;
  const std::string hname(fixed_text::trim_right(h));
  bool notok = false;
  // Callers break out of their loop after a clash, but the next table is still searched, so one
  // statement can get two reports.
  auto clash = [&](std::string_view message) {
    statement_reader::qbsme2(sttok, s, errmes);
    statement_reader::explain(message);
    notok = true;
  };
  auto trhd = [&](std::int32_t i) { return four(at(q.trhd, i).view()); };
  const std::string same = R"(\\n  same header ")" + hname + R"(")";

  if (wrfltp == 'w' && !is_code(h)) {
    for (std::int32_t i = 1; i <= q.numwr; ++i) {
      if (at(q.wrfln, i) == f && at(q.wrfln, i) > 0 && same_header(at(q.wrhd, i).view(), h)) {
        clash(" A previous WRITE statement writes to the" + same + " on this file '" + file_name(f) + "'.");
        break;
      }
    }
    // Entry numtr + 1 may hold the statement now being read; stopping at numtr keeps it from
    // clashing with itself.
    for (std::int32_t i = 1; i <= q.numtr; ++i) {
      if (at(q.trfln2, i) == f && at(q.trfln2, i) > 0 && same_header(trhd(i), h)) {
        clash(" A previous TRANSFER statement writes to the" + same + " on this file '" + file_name(f) + "'.");
        break;
      }
    }
  } else if (wrfltp == 'w') {
    // The transfer being read is not yet counted, so its source file must already stand in entry
    // numtr + 1 when this is called.
    const std::int32_t src = at(q.trfln1, q.numtr + 1);
    const std::string between = R"(" to file ")" + file_name(f) + R"(".)";
    for (std::int32_t i = 1; i <= q.numtr; ++i) {
      const std::string earlier = trhd(i);
      // Only a transfer by code between the same two files matters here. The same code again is a
      // plain repeat; the other code means the two would overlap.
      if (!is_code(earlier) || at(q.trfln1, i) != src || at(q.trfln2, i) != f) continue;
      if (earlier == h) {
        clash(" A previous TRANSFER statement already does this.");
      } else if (h == all_unread) {
        clash(R"( This transfers all unread from file ")" + file_name(src) + between +
              R"(\\n A previous TRANSFER statement transfers all unwritten\\n  between the same files. \\n Together these will produce duplicate headers on the new file.)");
      } else {
        clash(R"( This transfers all unwritten from file ")" + file_name(src) + between +
              R"(\\n A previous TRANSFER statement transfers all unread\\n  between the same files. \\n Together these will produce duplicate headers on the new file.)");
      }
      break;
    }
  } else if (!is_code(h)) {
    // A header read from old file f is written again to its updated version, so the earlier READs
    // are searched as if they were writes.
    for (std::int32_t i = 1; i <= q.numrd; ++i) {
      if (at(q.rdfln, i) == f && at(q.rdfln, i) > 0 && same_header(at(q.rdhd, i).view(), h)) {
        clash(" A previous READ statement means is a write to the" + same + " on updated file '" + file_name(f) +
              "'.");
        break;
      }
    }
    for (std::int32_t i = 1; i <= q.numtr; ++i) {
      // The sign is turned for the comparison: for file 3, an earlier transfer to its updated
      // version has trfln2 = -3.
      if (at(q.trfln2, i) < 0 && -at(q.trfln2, i) == f && same_header(trhd(i), h)) {
        clash(" A previous TRANSFER statement writes to the" + same + " on updated file '" + file_name(f) + "'.");
        break;
      }
    }
  } else if (h == all_unread) {
    for (std::int32_t i = 1; i <= q.numtr; ++i) {
      // Source and target must be the same old file: for file 3, trfln1 = 3 and trfln2 = -3.
      if (trhd(i) == all_unread && at(q.trfln1, i) == f && at(q.trfln2, i) == -f) {
        clash(" A previous TRANSFER statement already does this.");
        break;
      }
    }
  }
  return notok;
}

}  // namespace header_conflicts
