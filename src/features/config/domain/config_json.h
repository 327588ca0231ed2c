#pragma once
// The configuration records written back as JSON, for the checking tool and for comparisons.

#include "features/config/domain/config.h"

#include <QJsonObject>

namespace siteshell {

/// The records as read: members named by their document keys, each present only when its field is;
/// a menu entry's "icon" is the icon address, "link_type" and "permissions" use the value names.
QJsonObject configToJson(const Config &config);

} // namespace siteshell
