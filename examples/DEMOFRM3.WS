Another year has gone by on Kestrel Hill, and it has been a busy
one. This letter tells you what the Society has done since the
autumn, what we are planning next, and how you can lend a hand.

THE FOOTPATHS

Thanks to eleven Saturday work parties, the footpath from the
Quarry Lane gate to the summit is open again. We cleared fallen
branches, rebuilt two stiles and laid gravel on the wettest
stretch below the old lime kiln. The parish council paid for the
gravel; our members gave the time and the muscle.

THE BIRD COUNT

Forty-two of you took part in the winter bird count. Between us we
saw thirty-one kinds of bird, among them a pair of kestrels above
the quarry face for the first time in six years. The full list is
pinned up in the village hall, next to the notice board.

THE ORCHARD

The little orchard behind the hall now has twelve young apple
trees and two pears. They will not give fruit for a while yet, but
they need water through the summer. If you live nearby and can
take a watering can up the lane once a week, please tell us.

...and one more thing: the Society's tea urn has finally retired.

COMING UP

The spring walk is on the first Saturday in May, the open day at
the orchard in June, and the summer picnic on the hill in July.
The dates are on the enclosed card; keep it by the telephone.

Membership stays at the same small fee as last year. You can pay
at any meeting, or send it to the address at the top of the card.

Thank you, as always, for your help and your good company. The
hill is a friendlier place because of the people who look after
it, and we could not do any of this without you. We look forward
to seeing you on the path again this spring.
.)
With best wishes from all of us,


Martha Quill
Secretary, Kestrel Hill Society

P.S. Bring a friend on the spring walk: everyone is welcome.
.pa
