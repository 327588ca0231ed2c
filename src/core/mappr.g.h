#pragma once
// The mapper's dispatch: which pairs of records it knows and how each is converted (written by hand, not generated;
// the ".g" name is the one the program's layout gives it).

#include "features/config/domain/config.h"
#include "features/config/presentation/p_config.h"
#include "platform/type_name.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace siteshell {

/// A conversion between two kinds of record that the mapper does not know.
class MapprError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class MapprBase {
public:
    /// Whether the pair is known; `recursive` does not change the answer.
    template <typename Source, typename Target> bool canConvert(bool recursive = true) const
    {
        (void)recursive;
        return isKnownPair<Source, Target>();
    }

    /// Converts `source` (absent gives absent); throws MapprError for an unknown pair.
    template <typename Source, typename Target>
    std::shared_ptr<const Target> convert(const std::shared_ptr<const Source> &source) const
    {
        if (!canConvert<Source, Target>(/*recursive=*/false)) {
            throw MapprError("No " + kindName<Source>() + " -> " + kindName<Target>() + " mapping.");
        }
        return _convert<Source, Target>(source);
    }

protected:
    static std::shared_ptr<const PConfig> mapConfigToPConfig(const std::shared_ptr<const Config> &source);
    static std::shared_ptr<const PDesign> mapDesignToPDesignNullable(const std::shared_ptr<const Design> &source);
    static std::shared_ptr<const PNavPopupMenus> mapNavPopupMenusToPNavPopupMenusNullable(
        const std::shared_ptr<const NavPopupMenus> &source);
    static std::shared_ptr<const PNavBottomBar> mapNavBottomBarToPNavBottomBarNullable(
        const std::shared_ptr<const NavBottomBar> &source);

private:
    template <typename Source, typename Target> static constexpr bool isKnownPair()
    {
        return (std::is_same_v<Source, Config> && std::is_same_v<Target, PConfig>) ||
               (std::is_same_v<Source, Design> && std::is_same_v<Target, PDesign>) ||
               (std::is_same_v<Source, NavPopupMenus> && std::is_same_v<Target, PNavPopupMenus>) ||
               (std::is_same_v<Source, NavBottomBar> && std::is_same_v<Target, PNavBottomBar>);
    }

    template <typename Source, typename Target>
    std::shared_ptr<const Target> _convert(const std::shared_ptr<const Source> &source) const
    {
        if constexpr (std::is_same_v<Source, Config> && std::is_same_v<Target, PConfig>) {
            return mapConfigToPConfig(source);
        } else if constexpr (std::is_same_v<Source, Design> && std::is_same_v<Target, PDesign>) {
            return mapDesignToPDesignNullable(source);
        } else if constexpr (std::is_same_v<Source, NavPopupMenus> && std::is_same_v<Target, PNavPopupMenus>) {
            return mapNavPopupMenusToPNavPopupMenusNullable(source);
        } else if constexpr (std::is_same_v<Source, NavBottomBar> && std::is_same_v<Target, PNavBottomBar>) {
            return mapNavBottomBarToPNavBottomBarNullable(source);
        } else {
            return nullptr; // never reached: convert() refuses unknown pairs first
        }
    }

    /// The record kind's own name, without namespaces ("Config").
    template <typename T> static std::string kindName()
    {
        const std::string name = platform::readableTypeName(typeid(T));
        const auto separator = name.rfind("::");
        return separator == std::string::npos ? name : name.substr(separator + 2);
    }
};

} // namespace siteshell
