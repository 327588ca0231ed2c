#pragma once

namespace siteshell {

/// The preview repository that the script channel is built from; it has no operations yet.
class PreviewRepository {
public:
    virtual ~PreviewRepository() = default;
};

} // namespace siteshell
