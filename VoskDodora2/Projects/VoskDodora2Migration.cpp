#include "Projects/VoskDodora2Migration.h"

namespace vosk::VoskDodora2Migration {

void run()
{
    // No earlier app has kept projects on this system, so there is nothing
    // to convert yet; the launch keeps the conversion's place in its order.
}

} // namespace vosk::VoskDodora2Migration
