/*
 * Answers each prompt from queues the test fills beforehand. Each method takes the front entry of
 * its own queue and falls back to a default once that queue is empty. Message also records every
 * message in `shown` and calls `onShown` before it answers. `Saw` later searches the recorded
 * texts.
 */
#include "support/ScriptedPrompts.h"

namespace kvx::test {

namespace {
// A queued nullopt is returned as nullopt, not replaced by the fallback.
template <class Q>
std::optional<std::string> Take(Q& q, std::optional<std::string> fallback) {
  if (q.empty()) return fallback;
  auto v = q.front();
  q.pop_front();
  return v;
}
}  // namespace

Answer ScriptedPrompts::Message(std::string_view text, Icon icon, Buttons buttons,
                                std::string_view title) {
  shown.push_back({std::string(text), icon, buttons, std::string(title)});
  // Recording first means `shown.back()` is this message while the callback runs.
  if (onShown) onShown(shown.back());
  if (!answers.empty()) {
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  // The defaults are Yes for YesNo and YesNoCancel, Retry for RetryCancel, and Ok otherwise.
  switch (buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
      return Answer::Yes;
    case Buttons::RetryCancel:
      return Answer::Retry;
    default:
      return Answer::Ok;
  }
}

std::optional<std::string> ScriptedPrompts::OpenFileName(std::string_view, std::string_view,
                                                         std::string_view) {
  return Take(openNames, std::nullopt);
}

std::optional<std::string> ScriptedPrompts::SaveFileName(std::string_view, std::string_view,
                                                         std::string_view initial) {
  return Take(saveNames, std::string(initial));
}

std::optional<std::string> ScriptedPrompts::FilePassword(std::string_view caption,
                                                         std::string_view current) {
  passwordCaptions.emplace_back(caption);
  // The caption is recorded even when the queue is empty, and the current password is then kept.
  return Take(filePasswords, std::string(current));
}

std::optional<std::string> ScriptedPrompts::ProgramPassword(std::string_view current) {
  return Take(programPasswords, std::nullopt);
  (void)current;
}

// A substring match, so part of a message is enough.
bool ScriptedPrompts::Saw(std::string_view text) const {
  for (const auto& s : shown)
    if (s.text.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace kvx::test
