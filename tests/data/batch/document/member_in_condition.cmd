// A condition on a member the hull does not have fails at its line, naming the member.
IF Hull.NoSuchMember > 1 THEN Print "never written"
