// A yacht hull with a deck whose aft limit is the plane P1 and a transverse bulkhead under the
// deck: the plane is deleted, which clears the deck's Aft and leaves the rest; the document is
// saved and read back.
Print Objects.Count
Print Deck1.Type
Print TranBhd1.Type
Delete P1
Print Objects.Count
Objects.Save("decks_saved.geo")
Objects.open("decks_saved.geo")
Print Objects.Count
Print Deck1.Name
