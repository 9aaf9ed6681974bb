#include "storage/storage.h"

namespace mavelt {

void StorageGameReset(Engine& engine) {}

}  // namespace mavelt
