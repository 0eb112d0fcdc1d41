.op
Thank you for joining us at the Kestrel Hill Society this year.

Our spring walk along the old quarry path is set for the first
Saturday in May. We meet at the Quarry Lane gate at nine o'clock
and walk for about two hours, with a stop for tea at the top of
the hill. Sturdy shoes are a good idea; the path can be muddy.

If you would like to come, just send us a note or give us a call
by the end of April, so we know how many cups to bring.

We hope to see you there.
.)
Warm regards,


Martha Quill
Secretary
