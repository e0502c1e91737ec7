/*
 * Turns the encodings read from a store into a list that can be searched by DER and by name. The
 * constructor fills the DER map, while the name indexes are made on demand by FindByName. The keys
 * are views into the parsed objects, which the list keeps alive through its shared pointers. A
 * later Parse can take objects over from an earlier list, so two lists may share them.
 */
#include "crypto/stores/StoreList.h"

#include <algorithm>
#include <set>

namespace {

const ParsedName& IndexedName(const ParsedCert& cert) {
  return cert.Subject();
}

const ParsedName& IndexedName(const ParsedCrl& crl) {
  return crl.Issuer();
}

}  // namespace

template <class Parsed>
std::shared_ptr<const StoreList<Parsed>> StoreList<Parsed>::Parse(const std::vector<Bytes>& encodings,
                                                                  const StoreList* earlier) {
  std::vector<Ptr> objects;
  for (const Bytes& encoding : encodings) {
    // The whole DER is the key. If the earlier list holds A and B and the store now has B and C, B
    // is shared and C alone is decoded.
    Ptr object = earlier ? earlier->Find(encoding) : nullptr;
    if (!object) object = Parsed::Parse(encoding);
    if (object) objects.push_back(std::move(object));
  }
  return std::make_shared<const StoreList>(std::move(objects));
}

template <class Parsed>
StoreList<Parsed>::StoreList(std::vector<Ptr> objects) : items(std::move(objects)) {
  // With duplicates, emplace keeps the first, so Find returns that one although items holds both.
  for (const Ptr& item : items) byDer_.emplace(AsText(item->Der()), item);
}

template <class Parsed>
auto StoreList<Parsed>::Find(ByteView der) const -> Ptr {
  const auto found = byDer_.find(AsText(der));
  return found == byDer_.end() ? nullptr : found->second;
}

template <class Parsed>
auto StoreList<Parsed>::FindByName(const ParsedName& name, NameMatch match) const -> std::vector<Ptr> {
  const NameIndexes& names = names_.Get([&] { return IndexNames(); });
  // An object can be found under both keys. The set drops the repetition and restores the order:
  // {0, 3} by DER and {0, 2, 3} by fields give 0, 2, 3.
  std::set<size_t> positions;
  const auto collect = [&](const Index& index, std::string_view key) {
    if (const auto found = index.find(key); found != index.end()) {
      positions.insert(found->second.begin(), found->second.end());
    }
  };
  collect(names.byDer, AsText(name.Der()));
  collect(match == NameMatch::Fields ? names.byFields : names.byAttributes, name.Key(match));

  std::vector<Ptr> matches;
  matches.reserve(positions.size());
  for (const size_t position : positions) matches.push_back(items[position]);
  return matches;
}

template <class Parsed>
auto StoreList<Parsed>::IndexNames() const -> NameIndexes {
  NameIndexes names;
  for (size_t position = 0; position < items.size(); ++position) {
    // Must stay a reference: views into a local copy would dangle once the loop moves on.
    const ParsedName& name = IndexedName(*items[position]);
    names.byDer[AsText(name.Der())].push_back(position);
    names.byFields[name.Key(NameMatch::Fields)].push_back(position);
    names.byAttributes[name.Key(NameMatch::AllAttributes)].push_back(position);
  }
  return names;
}

// The member definitions are visible in this source file alone, so a list of another type would
// need its own line here to link.
template class StoreList<ParsedCert>;
template class StoreList<ParsedCrl>;

CertPtr FindSigner(const CertInStore* store, const SignerIdentifier& signer) {
  // The kind is checked before the union is read, as issuerAndSerialNumber has meaning for this
  // kind alone.
  if (!store || signer.present != SignerIdentifier_PR_issuerAndSerialNumber) return nullptr;
  const auto found = std::ranges::find_if(
      store->items, [&](const CertPtr& cert) { return cert->Is(signer.choice.issuerAndSerialNumber); });
  return found == store->items.end() ? nullptr : *found;
}
