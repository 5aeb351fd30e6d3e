/*
 * Decodes the lookup service's JSON body into an IPAPIResponse, one key at a time, through the
 * json_fields readers. Each reader throws JsonDecodingError on a body that is no JSON object or on
 * a value of the wrong type. The first throw discards all fields read so far and yields nothing,
 * with the reason copied into error when a pointer is given.
 */
#include "provider/ip_api_response.h"

#include "provider/json_fields.h"

namespace zembo {

std::optional<IPAPIResponse> IPAPIResponse::decode(const QByteArray& body, QString* error) {
    try {
        const nlohmann::json root = json_fields::parseObject(body);
        IPAPIResponse answer;
        answer.status = json_fields::text(root, "status");
        answer.message = json_fields::text(root, "message");
        answer.query = json_fields::text(root, "query");
        answer.isp = json_fields::text(root, "isp");
        answer.org = json_fields::text(root, "org");
        answer.asInfo = json_fields::text(root, "as");
        answer.asname = json_fields::text(root, "asname");
        answer.city = json_fields::text(root, "city");
        answer.regionName = json_fields::text(root, "regionName");
        answer.country = json_fields::text(root, "country");
        answer.countryCode = json_fields::text(root, "countryCode");
        answer.mobile = json_fields::boolean(root, "mobile");
        answer.proxy = json_fields::boolean(root, "proxy");
        answer.hosting = json_fields::boolean(root, "hosting");
        return answer;
    } catch (const JsonDecodingError& failure) {
        if (error) {
            *error = failure.description();
        }
        return std::nullopt;
    }
}

}  // namespace zembo
