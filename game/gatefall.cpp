// Game components register themselves; this unit keeps the library non-empty.
namespace gatefall {}
