// The parts of Chrome that back ends may leave to the interface.

#include "platform/platform.h"

namespace mavelt {

std::optional<std::string> Chrome::InputDialog(const InputDialogSpec& spec,
                                               const InputCheck& check) {
  for (;;) {
    std::optional<std::string> text =
        InputText(spec.prompt_sjis, spec.title_sjis, spec.initial_sjis);
    if (!text) {
      if (spec.cancellable) return std::nullopt;
      continue;
    }
    if (text->size() > spec.maxBytes) text->resize(spec.maxBytes);
    std::optional<std::string> refusal = check(*text);
    if (!refusal) return text;
    MessageBox(*refusal, spec.title_sjis, MessageBoxButtons::Ok, MessageBoxIcon::Stop);
  }
}

}  // namespace mavelt
