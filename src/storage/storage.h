#pragma once

// Resource lookup and persistence state.

namespace mavelt {

struct Engine;

struct Storage {};

void StorageGameReset(Engine& engine);

}  // namespace mavelt
