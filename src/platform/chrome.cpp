// The parts of Chrome that back ends may leave to the interface.

#include "platform/platform.h"

namespace mavelt {

std::optional<std::string> Chrome::InputDialog(const InputDialogRequest& request,
                                               const InputCheck& check) {
  for (;;) {
    std::optional<std::string> text =
        InputText(request.prompt_sjis, request.title_sjis, request.initial_sjis);
    if (!text) {
      if (request.cancellable) return std::nullopt;
      continue;
    }
    if (text->size() > request.maxBytes) text->resize(request.maxBytes);
    std::optional<std::string> refusal = check(*text);
    if (!refusal) return text;
    MessageBox(*refusal, request.title_sjis, MessageBoxButtons::Ok, MessageBoxIcon::Stop);
  }
}

}  // namespace mavelt
