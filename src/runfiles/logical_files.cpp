#include "runfiles/logical_files.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "base/fixed_text.h"
#include "base/install_constants.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "base/mslave.h"
#include "base/run_state.h"
#include "cmdfile/cmf_root.h"
#include "cmdfile/statement_access.h"
#include "har_array/creation_info.h"
#include "har_array/new_files.h"
#include "runfiles/qgun1.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "tables/krcm.h"
#include "tables/qbqgcom1.h"

namespace logical_files {

namespace {
data_units_state g;
const bool registered = run_state::add_reset([] { g = data_units_state{}; });

std::string trim(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

// Element (row, slot) of the two-dimensional actual-file tables.
std::size_t at(std::int32_t row, std::int32_t slot) {
  const auto& t = qbqgcom1::vars();
  return static_cast<std::size_t>((row - 1) + (slot - 1) * t.mmnfl);
}
std::string afn(std::int32_t row, std::int32_t slot) {
  return trim((*qbqgcom1::vars().afn)[at(row, slot)].view());
}
void set_afn(std::int32_t row, std::int32_t slot, std::string_view name) {
  (*qbqgcom1::vars().afn)[at(row, slot)] = name;
}
void set_afs(std::int32_t row, std::int32_t slot, char state) { (*qbqgcom1::vars().afs)[at(row, slot)] = state; }

// Equal names by the installation's rule.
bool same_name(const std::string& a, const std::string& b, bool case_sensitive) {
  if (case_sensitive) return a == b;
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

void stop(std::string_view tag, std::string_view status, termination::status_ref errmes,
          int cls = termination::user_err_id) {
  errmes.set(status);
  termination::error_stop(tag, errmes.view(), cls);
}

}  // namespace

data_units_state& vars() { return g; }

void qgcfn(std::int32_t arg1, std::int32_t arg2, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGCFN";
  kr_callinfo::guard guard(tag);
  const auto& t = qbqgcom1::vars();
  const std::string line = "QGFCN. ARG1=" + std::to_string(arg1) + ", ARG2=" + std::to_string(arg2);
  if (arg1 < 1 || arg1 > t.mmnfl) {
    kr_output::kr_to_out("t", 0, line);
    stop(tag, "E-ARG1 problem", errmes, termination::prog_err_id);
    return;
  }
  if (arg2 < 1 || arg2 > 9) {
    kr_output::kr_to_out("t", 0, line);
    stop(tag, "E-ARG2 problem", errmes, termination::prog_err_id);
    return;
  }
  if (afn(arg1, arg2).empty()) {
    kr_output::kr_to_out("t", 0, "\\\\n [AFN(" + std::to_string(arg1) + "," + std::to_string(arg2) + ") is blank.]");
    stop(tag, "E-AFN problem", errmes, termination::prog_err_id);
  }
}

void qgcofl(std::string_view newfil, std::int32_t unit, std::int32_t& lfnop, char lffop, char type, char newfm,
            std::int32_t newfno, std::int32_t fsno, std::int32_t recl, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGCOFL";
  kr_callinfo::guard guard(tag);
  if (type != 'r' && type != 'w') {
    stop(tag, std::string("E-Unexpected type: ") + type, errmes, termination::prog_err_id);
    return;
  }
  if (newfm != 'h' && newfm != 't') {
    stop(tag, std::string("E-Unexpected form: ") + newfm, errmes, termination::prog_err_id);
    return;
  }
  if (lfnop != 0) {
    if (type == 'w' && lffop == 'h') {
      clnwhf(unit, "keep", errmes);
    } else {
      clseq(unit, "keep", errmes);
    }
    set_afs(lfnop, fsno, 'k');
    lfnop = 0;
  }
  const std::string status = type == 'r' ? "OLD" : "WRO";
  const std::string name = trim(newfil);
  bool ok = false;
  if (newfm == 'h') {
    opflpn(unit, name, status, "HEADER", ok, errmes);
  } else {
    if (recl != 0) {
      stop(tag, "E-Expect RECL=0", errmes, termination::prog_err_id);
      return;
    }
    std::int32_t acrec = 0;
    opsfpn(unit, name, status, "formatted", recl, acrec, ok, errmes);
    if (acrec != recl) {
      stop(tag, "E-ACREC differs from RECL", errmes, termination::prog_err_id);
      return;
    }
  }
  if (!ok) errmes.set("E-New file not opened");
  lfnop = newfno;
  set_afs(newfno, fsno, type);
  if (type == 'w') {
    bool endok = false;
    endseq(unit, newfm == 'h' ? "header" : "formatted", endok, errmes);
    if (!endok) errmes.set("E-Could not go to end of file");
  }
}

void qgrlut(termination::status_ref errmes) {
  constexpr std::string_view tag = "QGRLUT";
  kr_callinfo::guard guard(tag);
  auto& t = qbqgcom1::vars();
  for (std::int32_t i = 1; i <= t.numrd; ++i) {
    if ((*t.rdtxor)[static_cast<std::size_t>(i - 1)] != 's') continue;
    const std::int32_t f = (*t.rdfln)[static_cast<std::size_t>(i - 1)];
    if (f < 1 || f > t.numfl) {
      stop(tag, "E-FLNO out of range", errmes, termination::prog_err_id);
      return;
    }
    auto& r = (*t.flrls)[static_cast<std::size_t>(f - 1)];
    r = std::max(r, (*t.rddrls)[static_cast<std::size_t>(i - 1)]);
  }
  for (std::int32_t f = 1; f <= t.numfl; ++f) {
    auto& r = (*t.flrls)[static_cast<std::size_t>(f - 1)];
    if (r > 0) r = 16 * r + 1;
  }
}

void qgoadf(bool pgdowr, bool usoebc, std::string_view prognv, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGOADF";
  kr_callinfo::guard guard(tag);
  auto& t = qbqgcom1::vars();
  std::int32_t cs = 1;
  krbnf1("case-sensitive file names", cs, errmes);
  const bool case_sensitive = cs != 0;
  std::string st(termination::status_width, ' ');
  const bool iscmdf = krcmdf(st);
  std::string d1 = "RDUN  ";
  std::string d2 = "WRUN  ";
  kruni2("new", g.rdun, d1, errmes);
  kruni2("new", g.wrun, d2, errmes);
  {
    std::int32_t len0 = -1;
    for (int k = 3; k <= 9; ++k) {
      std::string suf(4, ' ');
      std::int32_t l = 0;
      krsuf("ud" + std::to_string(k), suf, l, errmes);
      if (len0 >= 0 && l != len0) {
        stop(tag, "E-Suffix lengths not equal", errmes);
        return;
      }
      len0 = l;
    }
  }
  bool cmrtok = false;
  std::string cmroot(512, ' ');
  std::int32_t lcmrot = 0;
  if (iscmdf) qgcmrt(cmrtok, cmroot, lcmrot, errmes);
  g.lfnord = 0;
  g.lfnowr = 0;
  g.lffowr = ' ';
  if (t.afn) std::fill(t.afn->begin(), t.afn->end(), fixed_text::text<qbqgcom1::afn_width>{});
  if (t.afs) std::fill(t.afs->begin(), t.afs->end(), ' ');
  if (t.flntru) std::fill(t.flntru->begin(), t.flntru->end(), 0);
  std::int32_t rpun = 0;
  const bool report = krrpt(rpun, st);
  std::vector<std::string> afnorig1(static_cast<std::size_t>(std::max(1, t.mmnfl)));

  const std::int32_t n = t.numfl;
  auto fllnam = [&](std::int32_t i) { return trim((*t.fllnam)[static_cast<std::size_t>(i - 1)].view()); };
  auto fltyp = [&](std::int32_t i) { return trim((*t.fltyp)[static_cast<std::size_t>(i - 1)].view()); };
  auto flfm = [&](std::int32_t i) { return (*t.flfm)[static_cast<std::size_t>(i - 1)]; };
  auto& cm = krcm::vars();

  if (n > 0 && !usoebc) {
    // The "file" statements fill slot 1.
    if (iscmdf) {
      for (;;) {
        std::int32_t number = 0;
        cmgnck("file", number, cm.mmcmch, *cm.cmch, cm.mmcm, *cm.cmst, *cm.cmen, cm.ncm, errmes);
        if (number == 0) break;
        std::string lname(512, ' ');
        std::string fname(512, ' ');
        std::int32_t next = 0;
        cmgnwc(lname, number, 1, next, 1, cm.mmcmch, *cm.cmch, cm.mmcm, *cm.cmst, *cm.cmen, errmes);
        cmgnwc(fname, number, 1, next, 3, cm.mmcmch, *cm.cmch, cm.mmcm, *cm.cmst, *cm.cmen, errmes);
        std::int32_t row = 0;
        for (std::int32_t i = 1; i <= n && row == 0; ++i) {
          if (same_name(fllnam(i), trim(lname), false)) row = i;
        }
        auto show = [&] {
          const std::int32_t start = std::abs((*cm.cmst)[static_cast<std::size_t>(number - 1)]);
          cmsep("sm", cm.mmcm, number, *cm.cmst, *cm.cmen, cm.mmcmch, start, *cm.cmch, errmes);
        };
        if (row == 0) {
          show();
          kr_output::kr_to_out("t", 0, "\\\\n %% Unknown logical file name '", trim(lname), "'.");
          stop(tag, "E-Unknown logical file name", errmes);
          return;
        }
        if (!afn(row, 1).empty()) {
          show();
          kr_output::kr_to_out("t", 0, "\\\\n %% Name of original version of file '", fllnam(row),
                               "'\\\\n  has been specified twice on the Command file.");
          stop(tag, "E-Original file name specified twice", errmes);
          return;
        }
        krreps("cmf", cmrtok, trim(cmroot), fname, errmes);
        if (fltyp(row) == "wuv") {
          kr_output::kr_to_out("t", 0, "\\\\n %% For information only. Logical file '", fllnam(row),
                               "' is only to hold updated");
          kr_output::kr_to_out("t", 0, " values.  Thus a statement of the form\\\\n  \"file ", fllnam(row),
                               " = ... ;\"\\\\n is not needed in your Command file.");
          continue;
        }
        set_afn(row, 1, trim(fname));
      }
    }

    // The rows this run opens, with their names as given; a missing name and
    // a name given both to an existing and to a new file are refused before
    // any file is opened or created.
    std::vector<std::int32_t> rows;
    for (std::int32_t i = 1; i <= n; ++i) {
      if (!(*t.flsm)[static_cast<std::size_t>(i - 1)]) continue;
      const std::string ty = fltyp(i);
      if (ty == "wuv") continue;
      if (ty == "new" && (!pgdowr || mslave::vars().isslave)) continue;
      if ((*t.flstat)[static_cast<std::size_t>(i - 1)] == 'a') {
        set_afn(i, 1, trim((*t.flanam)[static_cast<std::size_t>(i - 1)].view()));
      } else if (afn(i, 1).empty()) {
        kr_output::kr_to_out("t", 0, "\\\\n %% No name has been given to data file with logical name '", fllnam(i),
                             "'");
        kr_output::kr_to_out("t", 0, " (Put a statement of the form\\\\n  \"file ", fllnam(i),
                             " = <file_name> ;\"\\\\n in your Command file.)");
        stop(tag, "E-One data file not named", errmes);
        return;
      }
      if (ty != "old" && ty != "new") {
        stop(tag, "E-Unexpected FLTYP", errmes, termination::prog_err_id);
        return;
      }
      afnorig1[static_cast<std::size_t>(i - 1)] = afn(i, 1);
      for (auto k : rows) {
        if (fltyp(k) != ty && same_name(afn(k, 1), afn(i, 1), case_sensitive)) {
          kr_output::kr_to_out("t", 0, "\\\\n %% The same name has been given for files with\\\\n  logical names '",
                               fllnam(i), "' and '", fllnam(k), "'.");
          kr_output::kr_to_out("t", 0,
                               " You must change one of these since one is for\\\\n  an existing file and the other "
                               "for a new file.");
          stop(tag, "E-File name conflict", errmes);
          return;
        }
      }
      rows.push_back(i);
    }

    // Open the original files, create the new ones.
    auto& nioufl = run_counts::vars().nioufl;
    for (auto i : rows) {
      const bool old = fltyp(i) == "old";
      std::int32_t unit = g.wrun;
      if (old) {
        if (g.lfnord != 0 && g.lfnord != i) {
          clseq(g.rdun, "keep", errmes);
          set_afs(g.lfnord, 1, 'k');
        }
        unit = g.rdun;
      }
      kr_output::kr_to_out("t", 0, "\\\\n (Data file with logical name '", fllnam(i), "')");
      qgcfn(i, 1, errmes);
      bool ok = false;
      opflpn(unit, afn(i, 1), old ? "old" : "new", flfm(i) == 'h' ? "header" : "formatted", ok, errmes);
      if (!ok) {
        stop(tag, "E-File not opened", errmes);
        return;
      }
      const auto& conv = file_open::vars().krcvnm;
      if (old && conv.convch == 'y') {
        set_afn(i, 1, trim(conv.convnm.view()));
        (*t.fltempcopy)[static_cast<std::size_t>(i - 1)] = 'y';
        std::string blank = "      ";
        kruni2("nottempc", g.rdun, blank, errmes);
      }
      set_afs(i, 1, old ? 'r' : 'w');
      if (report) {
        ++nioufl;
        std::string line(512, ' ');
        auto place = [&](std::size_t col, std::string_view s) { line.replace(col - 1, s.size(), s); };
        place(1, "Lfile ");
        place(7, std::to_string(nioufl));
        place(15, flfm(i) == 'h' ? "HA  " : "text");
        place(20, old ? "input  " : "output ");
        const std::string ln = fllnam(i);
        place(28, ln.substr(0, std::min<std::size_t>(18, ln.size())));
        kr_output::kr_to_out("f", rpun, trim(line.substr(0, 45)));
        if (old) {
          kr_output::kr_to_out("f", rpun, "File " + std::to_string(nioufl) + " = " + afnorig1[static_cast<std::size_t>(i - 1)]);
        } else {
          krfnrp("File " + std::to_string(nioufl), unit, errmes);
        }
      }
      if (old) {
        g.lfnord = i;
      } else {
        wrcref(g.wrun, prognv, flfm(i) == 'h' ? "header" : "print", errmes);
        if (flfm(i) == 'h') {
          clnwhf(g.wrun, "keep", errmes);
        } else {
          clseq(g.wrun, "keep", errmes);
        }
        set_afs(i, 1, 'd');
      }
    }
    if (g.lfnord > 0) {
      clseq(g.rdun, "keep", errmes);
      set_afs(g.lfnord, 1, 'k');
      g.lfnord = 0;
    }
  }
  krseci(false, errmes);
  if (report) {
    kr_output::kr_to_out("f", rpun, "Number of IOU files = " + std::to_string(run_counts::vars().nioufl));
  }
}

}  // namespace logical_files
