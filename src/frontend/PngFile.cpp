/*
 * Moves 8-bit RGBA buffers to and from PNG files through libpng's simplified API, whose png_image
 * carries size, format and error text from call to call. Failures are written through the caller's
 * error pointer, which must not be null.
 */
#include "frontend/PngFile.h"

#include <cstdio>
#include <filesystem>

#include <png.h>

namespace frontend {

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string* error) {
    // A longer buffer is accepted, and its extra bytes are ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
        *error = path + ": no image to write";
        return false;
    }
    const std::string temporary = path + ".part";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, temporary.c_str(), 0, rgba.data(), 0, nullptr)) {
        *error = path + ": cannot write the PNG (" + image.message + ")";
        std::remove(temporary.c_str());
        return false;
    }
    std::error_code ec;
    // Replaces a file already at the path; the error_code overload reports failure without
    // throwing.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        *error = path + ": cannot move the PNG into place (" + ec.message() + ")";
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, int* width, int* height, std::vector<std::uint8_t>* rgba,
             std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        *error = path + ": not a readable PNG (" + image.message + ")";
        return false;
    }
    // Must come after the header read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which then counts 4 bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    rgba->assign(PNG_IMAGE_SIZE(image), 0);
    // On failure here the buffer has already been resized, while width and height keep their old
    // values.
    if (!png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr)) {
        *error = path + ": " + image.message;
        return false;
    }
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    return true;
}

}  // namespace frontend
