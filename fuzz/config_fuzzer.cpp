// libFuzzer target: decode, read and map arbitrary configuration documents. Every rejected
// document must end in one of the documented exceptions; anything else (a crash, a sanitizer
// report, an unexpected exception type) is a fault.

#include "core/mappr.h"
#include "core/presentation/color_converter.h"
#include "features/config/data/config_document.h"
#include "features/config/domain/config_json.h"
#include "features/config/domain/json_reading.h"
#include "features/config/presentation/p_config_json.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace siteshell;
    const QByteArrayView document(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    std::shared_ptr<const Config> config;
    try {
        config = std::make_shared<const Config>(readConfigDocument(document));
    } catch (const ConfigFormatError &) {
        return 0;
    } catch (const ConfigTypeError &) {
        return 0;
    } catch (const ConfigArgumentError &) {
        return 0;
    }
    // What the checking tool prints must be computable for every document that reads.
    configToJson(*config);
    config->toString();
    try {
        presentationColorsToJson(*Mappr().convert<Config, PConfig>(config));
    } catch (const ColorFormatError &) {
    } catch (const HexNumberFormatError &) {}
    return 0;
}
