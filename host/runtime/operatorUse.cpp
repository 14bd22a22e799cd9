/*
 * Drives one use of a loaded operator through the field server. The server is first set to serve
 * the plan's inputs and area. BEGIN, one RENDER per field and END then each run inside the
 * server's call bracket, which collects contract violations. After each RENDER the output is taken
 * from the server and handed to the plan's output. The first violation, failed render or refused
 * output stops the loop, and the result records the field where it stopped.
 */
#include "host/runtime/operatorUse.h"

#include <chrono>

namespace vxhost {
namespace {

// Runs one action call inside the server's bracket; false on a violation.
bool bracketed(LoadedOperator& op, FieldServer& server, uint16_t action, int32_t lastField,
               int32_t fieldIndex, int32_t* result) {
  // Violations are cleared first, so the check after endCall sees only this call's; a leftover
  // from an earlier call would otherwise stop a clean one.
  server.clearViolations();
  server.beginCall();
  *result = op.call(action, lastField, fieldIndex);
  server.endCall();
  return server.violations().empty();
}

UseResult stopped(UseOutcome outcome, int32_t field, std::string message) {
  UseResult r;
  r.outcome = outcome;
  r.field = field;
  r.message = std::move(message);
  return r;
}

std::string violationMessage(const LoadedOperator& op, const FieldServer& server,
                             const std::string& where) {
  return op.name() + " broke the field contract " + where + ": " + server.violations().front();
}

}  // namespace

UseResult runUse(LoadedOperator& op, FieldServer& server, const UsePlan& plan) {
  server.serve(plan.input, op.inputCount(), plan.area);
  int32_t result = 0;
  // A BEGIN that breaks the contract ends the use before any field renders and without END, with
  // field -1 since no field was reached.
  if (!bracketed(op, server, OP_ACTION_BEGIN, 0, 0, &result)) {
    return stopped(UseOutcome::kContractViolation, -1, violationMessage(op, server, "at begin"));
  }
  UseResult use;
  using Clock = std::chrono::steady_clock;
  for (int32_t n = 0; n <= plan.lastField; ++n) {
    auto start = Clock::now();
    bool clean = bracketed(op, server, OP_ACTION_RENDER, plan.lastField, n, &result);
    use.renderSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    Picture output;
    // The output is taken on every pass, also when the call failed or broke the contract, before
    // the outcome is judged.
    bool produced = server.takeOutput(&output);
    if (!clean) {
      stopUse(&use, UseOutcome::kContractViolation, n,
              violationMessage(op, server, "at field " + std::to_string(n)));
      break;
    }
    // A result of -1 or no output both count as a failed render; the violation test comes first,
    // so a call that did both reports the violation.
    if (result == -1 || !produced) {
      stopUse(&use, UseOutcome::kRenderFailed, n,
              op.name() + " failed to render field " + std::to_string(n));
      break;
    }
    if (!deliverField(plan, n, output, &use)) break;
  }
  // END runs after a failed render too: the module releases what it keeps.
  if (!bracketed(op, server, OP_ACTION_END, 0, 0, &result) && use.outcome == UseOutcome::kDone) {
    return stopped(UseOutcome::kContractViolation, -1, violationMessage(op, server, "at end"));
  }
  return use;
}

}  // namespace vxhost
