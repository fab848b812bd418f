// Writing a region of a caller's array as a new header: the routines hand the
// region to the file layer's writer, with its copy-to-memory mode off.
#include <cstdint>

#include "base/kr_callinfo.h"
#include "har_array/har_put.h"
#include "har_array/partial_access.h"

namespace partial_access {

namespace {

// Gathers the arguments of one write and passes them to putheaders::putv3haess. The public
// routines each hold a kr_callinfo guard under their own tag and let writer_args translate a
// write_request field by field. putv3haessnc hands on its caller's subset chains, while the others
// pass a default-constructed subset_chains. The outcome comes back through errmes, which goes to
// the writer untouched.
constexpr std::string_view tag_haessnc = "PUTV3HAESSNC";
constexpr std::string_view tag_haenossnc = "PUTV3HAENOSSNC";
constexpr std::string_view tag_dv = "PUTV3DV";

// The writer's arguments for the request: no copy into memory (style "gaps",
// output sizes 1), the source, the region and its chains.
putheaders::putv3haess_args writer_args(const write_request& req, const subset_chains& chains) {
  putheaders::putv3haess_args a;
  a.unitnr = req.outunit;
  a.header = req.header;
  a.copytooutarray = false;
  a.copytooutarraydbl = false;
  a.copytooutintarray = false;
  a.copystyle = "gaps";
  a.outarraydims = ones15();
  a.numdims = req.numdims;
  a.dimarray = req.dimarray;
  a.writefromsingle = req.writefromsingle;
  a.singlearr = req.singlearr;
  a.writefromdouble = req.writefromdouble;
  a.doublearr = req.doublearr;
  a.writefromint = req.writefromint;
  a.intarr = req.intarr;
  a.writefromchar = req.writefromchar;
  a.chararr = req.chararr;
  a.lenstringsinmemory = req.lenstringsinmemory;
  a.charstpos = req.charstpos;
  a.lenstringstowrite = req.lenstringstowrite;
  a.writeassingle = req.writeassingle;
  a.writeas2r = req.writeas2r;
  a.stposarray = req.stposarray;
  a.hmtowritearray = req.hmtowritearray;
  // The region's chains come from the second argument, not from the request, so a caller without
  // subsets can pass an empty subset_chains and leave the request as it is.
  a.nssmap = chains.nssmap;
  a.ssdecn = chains.ssdecn;
  a.ssmp = chains.ssmp;
  a.ssmpst = chains.ssmpst;
  a.ssios = chains.ssios;
  a.writse = req.writse;
  a.hsei = req.thishasetandeltinfo;
  a.lname = req.lname;
  a.report = req.report;
  return a;
}

}  // namespace

void putv3haessnc(const write_request& req, const subset_chains& chains, termination::status_ref errmes) {
  // The guard must be a named local: it then lives until the routine returns and covers the
  // writer's call, whereas an unnamed temporary would end at the semicolon.
  kr_callinfo::guard g(tag_haessnc);
  putheaders::putv3haess(writer_args(req, chains), errmes);
}

void putv3haenossnc(const write_request& req, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_haenossnc);
  putheaders::putv3haess(writer_args(req, subset_chains{}), errmes);
}

void putv3dv(std::int32_t outunit, std::string_view header, std::int32_t numdims, const sizes15& dimarray,
             std::span<const double> doublearr, const sizes15& stposarray, const sizes15& hmtowritearray,
             std::string_view lname, bool report, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_dv);
  // Fields not assigned below, such as the other sources, the string lengths and writse, keep the
  // defaults of write_request.
  write_request req;
  req.outunit = outunit;
  req.header = header;
  req.numdims = numdims;
  req.dimarray = dimarray;
  // The flag and the span belong together: writer_args copies both and derives neither from the
  // other.
  req.writefromdouble = true;
  req.doublearr = doublearr;
  req.stposarray = stposarray;
  req.hmtowritearray = hmtowritearray;
  req.lname = lname;
  req.report = report;
  putheaders::putv3haess(writer_args(req, subset_chains{}), errmes);
}

}  // namespace partial_access
