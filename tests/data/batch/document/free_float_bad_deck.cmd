// A deck edge named after no entity of the document fails its line instead of clearing the deck
// without a word, and the run stops before saving.
Print Objects[1].DeckName
Objects[1].DeckName = "NoSuchLine"
Objects.Save("free_float_bad_deck.geo")
