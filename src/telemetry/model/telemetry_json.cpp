/*
 * Turns one telemetry value into an nlohmann JSON object, field by field. Small helpers convert
 * strings, optionals, colors, networks and samples, and two templates wrap them: one turns a
 * per-period map into an object keyed by each period's raw value, the other turns a vector into an
 * array through a per-item converter. telemetryToJson puts these together into one object. Nothing
 * here reads JSON back.
 */
#include "telemetry/model/telemetry_json.h"

namespace zembo {
namespace {

using json = nlohmann::json;

// toStdString encodes as UTF-8, so non-ASCII names survive into the JSON.
std::string text(const QString& s) { return s.toStdString(); }

// An absent optional is written as null rather than left out, so every key is always present in
// the output.
json optionalText(const std::optional<QString>& s) { return s ? json(text(*s)) : json(nullptr); }

// A named system color is written as a bare string such as "systemRed". Only SystemColor::none
// falls through to the RGBA object, so a color field can hold either of two shapes.
json colorJson(const Color& c) {
    switch (c.system) {
        case SystemColor::red: return "systemRed";
        case SystemColor::cyan: return "systemCyan";
        case SystemColor::secondaryLabel: return "secondaryLabel";
        case SystemColor::orange: return "systemOrange";
        case SystemColor::purple: return "systemPurple";
        case SystemColor::none: break;
    }
    return json{{"red", c.red}, {"green", c.green}, {"blue", c.blue}, {"opacity", c.opacity}};
}

json networkJson(const NetworkUsage& n) {
    // The tint goes through colorJson, so a network's tint may be a string or an object.
    return json{{"name", text(n.name)},
                {"carrier", text(n.carrier)},
                {"usedGB", n.usedGB},
                {"tint", colorJson(n.tint)},
                {"isPersonalHotspot", n.isPersonalHotspot},
                {"isEthernet", n.isEthernet},
                {"isConnected", n.isConnected}};
}

json usageSampleJson(const UsageSample& s) {
    // Byte counts are written raw as unsigned integers, not converted to GB as the chart does.
    return json{{"label", text(s.label)},
                {"receivedBytes", s.receivedBytes},
                {"sentBytes", s.sentBytes},
                {"rangeLabel", optionalText(s.rangeLabel)},
                {"markerTime", optionalText(s.markerTime)}};
}

json speedSampleJson(const SpeedSample& s) {
    // Missing extremes become null, so a reader can tell "no extreme" apart from an extreme of 0.
    return json{{"label", text(s.label)},
                {"download", s.download},
                {"upload", s.upload},
                {"latency", s.latency},
                {"rangeLabel", optionalText(s.rangeLabel)},
                {"markerTime", optionalText(s.markerTime)},
                {"peakMarkerTime", optionalText(s.peakMarkerTime)},
                {"lowestMarkerTime", optionalText(s.lowestMarkerTime)},
                {"extremeSpeed", s.extremeSpeed ? json(*s.extremeSpeed) : json(nullptr)},
                {"lowestSpeed", s.lowestSpeed ? json(*s.lowestSpeed) : json(nullptr)}};
}

// nlohmann::json keeps object keys sorted, so the output order follows the raw-value strings, not
// the map's own order. A key written twice keeps the last value.
template <typename Map, typename F>
json periodMap(const Map& map, F valueJson) {
    json out = json::object();
    for (const auto& [period, value] : map) {
        out[text(rawValue(period))] = valueJson(value);
    }
    return out;
}

// Item order is kept, and an empty vector gives [] rather than null.
template <typename T, typename F>
json list(const std::vector<T>& items, F itemJson) {
    json out = json::array();
    for (const auto& item : items) out.push_back(itemJson(item));
    return out;
}

}  // namespace

json telemetryToJson(const ZemboTelemetry& t) {
    const ProviderDetails& p = t.providerDetails;
    // customRange is written as its stored start and end, not as at(now), and endsNow has no key.
    // Because of that, a range that runs on with the clock shows the end it was chosen with. The
    // provider's style is always "carrier", since CarrierPillStyle has that one case.
    return json{
        {"selectedPeriod", text(rawValue(t.selectedPeriod))},
        {"customRange",
         {{"start", t.customRange.start.secondsSinceReferenceDate},
          {"end", t.customRange.end.secondsSinceReferenceDate}}},
        {"currentNetwork", networkJson(t.currentNetwork)},
        {"networks", list(t.networks, networkJson)},
        {"dailyUsage",
         list(t.dailyUsage,
              [](const DailyUsage& d) {
                  // WithoutBraces gives the bare hyphenated form of the UUID.
                  return json{{"id", text(d.id.toString(QUuid::WithoutBraces))}, {"day", text(d.day)}, {"gb", d.gb}};
              })},
        {"planCapGB", t.planCapGB},
        {"resetDay", t.resetDay},
        {"monthlyUsedGB", t.monthlyUsedGB},
        {"todayUsedGB", t.todayUsedGB},
        {"downloadMbps", t.downloadMbps},
        {"uploadMbps", t.uploadMbps},
        {"estimatedMaxDownloadMbps", t.estimatedMaxDownloadMbps},
        {"sessionDuration", t.sessionDuration},
        {"sessionUsedGB", t.sessionUsedGB},
        {"lastThirtyMinutesUsedGB", t.lastThirtyMinutesUsedGB},
        {"lastHourUsedGB", t.lastHourUsedGB},
        {"sessionUsageTrendValues", t.sessionUsageTrendValues},
        {"usageTrendValues", t.usageTrendValues},
        {"speedSamplesByPeriod",
         periodMap(t.speedSamplesByPeriod, [](const auto& v) { return list(v, speedSampleJson); })},
        {"usageSamplesByPeriod",
         periodMap(t.usageSamplesByPeriod, [](const auto& v) { return list(v, usageSampleJson); })},
        {"usageBytesByPeriod", periodMap(t.usageBytesByPeriod, [](std::uint64_t v) { return json(v); })},
        {"usageTransferBytesByPeriod",
         periodMap(t.usageTransferBytesByPeriod,
                   [](const InterfaceByteCount& c) {
                       // Transfer totals stay in bytes, split into received and sent.
                       return json{{"receivedBytes", c.receivedBytes}, {"sentBytes", c.sentBytes}};
                   })},
        {"breakdownNetworksByPeriod", periodMap(t.breakdownNetworksByPeriod,
                                                [](const auto& v) {
                                                    // Each period's breakdown becomes an array of
                                                    // entries, with colors handled as in colorJson.
                                                    return list(v, [](const BreakdownNetwork& b) {
                                                        return json{{"name", text(b.name)},
                                                                    {"symbol", text(b.symbol)},
                                                                    {"value", b.value},
                                                                    {"color", colorJson(b.color)}};
                                                    });
                                                })},
        {"providerDetails",
         {{"displayName", text(p.displayName)},
          {"fullName", text(p.fullName)},
          {"publicIP", text(p.publicIP)},
          {"asn", text(p.asn)},
          {"location", text(p.location)},
          {"countryCode", optionalText(p.countryCode)},
          {"countryName", optionalText(p.countryName)},
          {"style", "carrier"},
          {"isMobile", p.isMobile},
          {"isProxy", p.isProxy},
          {"isHosting", p.isHosting},
          {"logoURL", p.logoURL ? json(p.logoURL->toString().toStdString()) : json(nullptr)}}},
    };
}

}  // namespace zembo
