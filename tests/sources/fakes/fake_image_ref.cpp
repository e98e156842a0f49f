// SPDX-License-Identifier: MIT
#include "fakes/fake_image_ref.h"

namespace gm::sources::testing {

FakeImageRef::FakeImageRef(const Fields& fields)
    : ImageRef(fields.path, imaging::ImageRefType::jpeg, fields.fileSize, fields.creationDate,
               fields.addDate),
      _shootDate(fields.shootDate),
      _width(fields.width),
      _height(fields.height) {}

std::shared_ptr<FakeImageRef> FakeImageRef::make(Fields fields) {
    return std::shared_ptr<FakeImageRef>(new FakeImageRef(fields));
}

imaging::ImageRefPtr FakeImageRef::load() {
    _loaded = true;
    return shared_from_this();
}

void FakeImageRef::reload() {
    _loaded = false;
    ++_reloads;
}

imaging::Date dateAt(double seconds) {
    return imaging::Date(std::chrono::duration_cast<imaging::Date::duration>(
        std::chrono::duration<double>(seconds)));
}

}  // namespace gm::sources::testing
