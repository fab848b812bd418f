// The statement routines that belong to the model compiler: each reports that
// it must not be called in a generated program and returns an error status
// (qbincp alone does nothing).

#include "startup/compiler_reserved.h"

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_output.h"

namespace {

// Tag of the shared helper itself. A refused call leaves two trace entries, first this one from
// krncal and then the routine's own, so a call to qbsel shows KRNCAL followed by QBSEL.
constexpr std::string_view tag_krncal = "KRNCAL";
constexpr std::string_view not_to_be_called = "E-Routine should not be called";

// The common form of every placeholder: the report of krncal under the
// routine's own tag, then the error-return line for that tag.
void refuse(std::string_view tag, termination::status_ref errmes) {
  // Must come first: it prints the message and fills errmes, then returns here instead of stopping
  // the run. The peret call after it is given only the tag, so without this step the caller would
  // get its status back unchanged and see no refusal.
  krncal(tag, errmes);
  peret(tag);
}

}  // namespace

void krncal(std::string_view name, termination::status_ref errmes) {
  // The name is trimmed because tags may carry a trailing blank: "QBSEL " is shown as 'QBSEL'.
  kr_output::kr_to_out("t", 0, "\\\\n Subroutine '", fixed_text::trim_right(name),
                       "' should not be called in this setting.");
  // Replaces whatever status the caller passed in, even an earlier error. It has to precede
  // peretm, which reads the text back out of errmes.
  errmes.set(not_to_be_called);
  peretm(tag_krncal, errmes.view());
}

void qbcdfa(std::int32_t, std::int32_t, bool, termination::status_ref errmes) {
  refuse("QBCDFA", errmes);
}

void qbcdsc(termination::status_ref errmes) { refuse("QBCDSC", errmes); }

// None of the spans is read, so empty ones are accepted, and the numbers are not checked against
// them.
void qbsaor(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
            std::int32_t, std::int32_t, compiler_reserved::ints, compiler_reserved::ints,
            compiler_reserved::ints, compiler_reserved::ints, compiler_reserved::texts,
            compiler_reserved::ints, compiler_reserved::ints, compiler_reserved::texts,
            std::int32_t, std::int32_t, compiler_reserved::texts, std::int32_t,
            compiler_reserved::texts, termination::status_ref errmes) {
  refuse("QBSAOR", errmes);
}

void qbscvi(std::int32_t, std::int32_t, std::int32_t, compiler_reserved::ints,
            compiler_reserved::ints, std::int32_t, std::string_view, compiler_reserved::ints,
            termination::status_ref errmes) {
  refuse("QBSCVI", errmes);
}

void qbsel(std::int32_t, std::string_view, termination::status_ref errmes) {
  // The blank pads the tag to six characters like its neighbours; peret receives it with the blank
  // still there.
  refuse("QBSEL ", errmes);
}

void qbsesc(bool, bool, termination::status_ref errmes) { refuse("QBSESC", errmes); }

void qbsgnl(std::int32_t, bool, bool, std::string_view, std::int32_t,
            termination::status_ref errmes) {
  refuse("QBSGNL", errmes);
}

void qbsgnt(bool, char, std::int32_t, std::string_view, std::int32_t,
            termination::status_ref errmes) {
  refuse("QBSGNT", errmes);
}

void qbsgsc(std::string_view, bool, bool, bool, std::string_view,
            termination::status_ref errmes) {
  refuse("QBSGSC", errmes);
}

void qbsme(std::int32_t, std::int32_t, termination::status_ref errmes) {
  refuse("QBSME ", errmes);
}

void qbsse(std::int32_t, std::int32_t, termination::status_ref errmes) {
  refuse("QBSSE ", errmes);
}

void qbssnm(std::int32_t, std::int32_t, termination::status_ref errmes) {
  refuse("QBSSNM", errmes);
}

// The arguments are values or read-only views, so errmes is the one way a result reaches the
// caller.
void qbttk9(std::int32_t, std::int32_t, std::string_view, compiler_reserved::texts,
            std::int32_t, std::string_view, std::int32_t, std::string_view, std::int32_t,
            termination::status_ref errmes) {
  refuse("QBTTK9", errmes);
}

void qbcnsi(termination::status_ref errmes) { refuse("QBCNSI", errmes); }

void qbtmo(std::int32_t, std::int32_t, std::string_view, compiler_reserved::texts, std::int32_t,
           std::int32_t, std::int32_t, std::int32_t, termination::status_ref errmes) {
  refuse("QBTMO ", errmes);
}

// Unlike the routines above, this one does not go through refuse: nothing is printed or traced,
// and a caller that tests errmes afterwards finds just what it held before the call.
void qbincp(std::int32_t, std::int32_t, std::string_view, termination::status_ref) {}
