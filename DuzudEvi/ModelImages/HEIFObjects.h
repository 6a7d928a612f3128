#pragma once

#include <libheif/heif.h>

#include <memory>

// Owning pointers to libheif's objects, so that every way out of a function
// gives each one back to libheif.
namespace duzudevi::HEIFObjects {

template <auto release>
struct Releaser {
    template <typename Object>
    void operator()(Object* object) const
    {
        release(object);
    }
};

using Context = std::unique_ptr<heif_context, Releaser<heif_context_free>>;
using ImageHandle = std::unique_ptr<heif_image_handle, Releaser<heif_image_handle_release>>;
using Image = std::unique_ptr<heif_image, Releaser<heif_image_release>>;
using DecodingOptions = std::unique_ptr<heif_decoding_options, Releaser<heif_decoding_options_free>>;

} // namespace duzudevi::HEIFObjects
