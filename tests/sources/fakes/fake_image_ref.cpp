// SPDX-License-Identifier: MIT
#include "fakes/fake_image_ref.h"

namespace gm::sources::testing {

// Keeps a picture reference entirely in memory: the constructor hands the identity to the base
// class, while photo date, width and height sit behind _contentMutex. changeOnReload parks new
// content that stays hidden until reload moves it in, under one lock so the three change together.
// load and reload just flip _loaded, with no reading behind them.
FakeImageRef::FakeImageRef(const Fields& fields)
    : ImageRef(fields.path, imaging::ImageRefType::jpeg, fields.fileSize, fields.creationDate,
               fields.addDate),
      _shootDate(fields.shootDate),
      _width(fields.width),
      _height(fields.height) {}

std::shared_ptr<FakeImageRef> FakeImageRef::make(Fields fields) {
    // make_shared could not reach the private constructor, hence the plain new.
    return std::shared_ptr<FakeImageRef>(new FakeImageRef(fields));
}

imaging::ImageRefPtr FakeImageRef::load() {
    _loaded = true;
    return shared_from_this();
}

std::optional<imaging::Date> FakeImageRef::shootDate() {
    std::lock_guard lock(_contentMutex);
    return _shootDate;
}

imaging::PixelSize FakeImageRef::pixelSize() {
    std::lock_guard lock(_contentMutex);
    return imaging::PixelSize(_width, _height);
}

void FakeImageRef::changeOnReload(const Fields& content) {
    std::lock_guard lock(_contentMutex);
    _nextContent = content;
}

void FakeImageRef::reload() {
    {
        std::lock_guard lock(_contentMutex);
        if (_nextContent) {
            _width = _nextContent->width;
            _height = _nextContent->height;
            _shootDate = _nextContent->shootDate;
            // Used up once: a further reload keeps the current content.
            _nextContent.reset();
        }
    }
    _loaded = false;
    ++_reloads;
}

imaging::Date dateAt(double seconds) {
    return imaging::Date(std::chrono::duration_cast<imaging::Date::duration>(
        std::chrono::duration<double>(seconds)));
}

}  // namespace gm::sources::testing
