#pragma once

namespace siteshell {

/// A holder for the application's UI context; it holds nothing yet.
class BuildContextService {};

} // namespace siteshell
