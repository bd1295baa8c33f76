#pragma once

#include "ostrel/alliances/AllianceBasicData.h"
#include "ostrel/util/AttrDictionary.h"

#include <memory>
#include <string>

namespace ostrel {

// Makes the alliance records of the social framework and builds the request
// dictionaries of creating, editing and searching alliances. The game's factory
// overrides the record makers and adds its fields through the hooks. Stateless.
class AlliancesDataFactory {
public:
    virtual ~AlliancesDataFactory() = default;

    virtual std::unique_ptr<AllianceBasicData> createBasicData() const;
    virtual std::unique_ptr<AllianceBasicData> createAllianceData() const;
    virtual std::unique_ptr<AllianceBasicData> createSearchResultData() const;
    // The record rebuilt from a backend dictionary ("name", "description", ...).
    virtual std::unique_ptr<AllianceBasicData> createFromDictionary(const AttrDictionary& dictionary) const;

    // The fields that differ from the old record (none: every non-empty field), in the
    // order name, description, welcome message, minimum score, type, avatar; then the
    // create/edit hook.
    AttrDictionary buildEditRequest(const AllianceBasicData* oldData, const AllianceBasicData& newData) const;
    AttrDictionary buildCreateRequest(const AllianceBasicData& newData) const;
    // {"filter_name": filter}, then the search hook.
    AttrDictionary buildSearchRequest(const std::string& filter) const;
    // Name, description, minimum score, type and avatar (not the welcome message), then
    // the copy hook.
    void copyBasicData(AllianceBasicData& target, const AllianceBasicData& source) const;

protected:
    virtual void onAllianceCreated(AllianceBasicData&) const { }
    virtual void onAllianceChanged(AllianceBasicData&) const { }
    virtual void onParsed(AllianceBasicData&, const AttrDictionary&) const { }
    virtual void onMemberParsed(const AttrDictionary&) const { }
    virtual void onRequestParsed(const AttrDictionary&) const { }
    virtual void addSearchFields(AttrDictionary&) const { }
    virtual void addEditFields(const AllianceBasicData*, const AllianceBasicData&, AttrDictionary&) const { }
    virtual void copyFields(AllianceBasicData&, const AllianceBasicData&) const { }
};

} // namespace ostrel
