#include "Screens/NoltBottle/NoltFlavorMotions.h"

#include "Screens/NoltBottle/NoltSloshMotion.h"

#include <map>
#include <memory>

namespace vosk::NoltFlavorMotions {

NoltSloshMotion& motion(NoltFlavor flavor)
{
    static std::map<NoltFlavor, std::unique_ptr<NoltSloshMotion>> motions;
    std::unique_ptr<NoltSloshMotion>& kept = motions[flavor];
    if (!kept)
        kept = std::make_unique<NoltSloshMotion>();
    return *kept;
}

} // namespace vosk::NoltFlavorMotions
